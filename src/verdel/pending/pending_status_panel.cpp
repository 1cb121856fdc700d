// Plain stand-in bodies until the status panel is built.
#include "verdel/controls/item_stat_control.h"

namespace tarvo::verdel {

ItemStatControl::~ItemStatControl() = default;
void ItemStatControl::update(float) {}
math::Point2<int> ItemStatControl::counter_position() const { return {}; }
math::Point2<int> ItemStatControl::item_target_point() const { return {}; }

} // namespace tarvo::verdel
