// Plain stand-in bodies until the level-up and quest journal screens are built.
#include "verdel/controls/item_stat_control.h"

namespace tarvo::verdel {

void ItemStatControl::open_quest_journal() {}
void ItemStatControl::open_level_up() {}

} // namespace tarvo::verdel
