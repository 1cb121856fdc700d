// Plain stand-in bodies until bonuses are built.
#include "verdel/items/bonus.h"

namespace tarvo::verdel {

void BonusTable::add(const Bonus&) {}
std::shared_ptr<Bonus> BonusTable::find(const std::string&) const { return nullptr; }
BonusTable make_bonus_table() { return {}; }
void apply_bonuses(Game&, const std::vector<std::string>&) {}

} // namespace tarvo::verdel
