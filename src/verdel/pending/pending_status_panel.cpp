// Plain stand-in bodies until the status panel is built.
#include "verdel/controls/game_controls.h"

namespace tarvo::verdel {

ItemStatControl::ItemStatControl(vexlo::Control*, Game*) {}
ItemStatControl::~ItemStatControl() = default;
void ItemStatControl::update(float) {}
bool ItemStatControl::menu_requested() const { return false; }
void ItemStatControl::clear_menu_request() {}
math::Point2<int> ItemStatControl::counter_position() const { return {}; }
math::Point2<int> ItemStatControl::item_target_point() const { return {}; }

} // namespace tarvo::verdel
