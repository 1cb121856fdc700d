// Plain stand-in bodies until farm input is built.
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"

namespace tarvo::verdel {

void Farm::click(const math::Point2<int>&) {}
int Farm::cursor_kind_at(const math::Point2<int>&) { return 0; }
float Farm::attack_damage(const Bug&) const { return 0; }
void Farm::call_helper() {}
std::shared_ptr<Bug> Farm::add_bug(const std::string&, const math::Point2<int>&) { return nullptr; }
void Farm::remove_bug(Bug*) {}

} // namespace tarvo::verdel
