// Plain stand-in bodies until neptun, horn and clock are built.
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

void Neptun::reset_action() {}
void Neptun::update_action(float) {}
void Neptun::load_action_config() {}
void Neptun::perform_action(const math::Point2<int>&) {}
void Horn::reset_action() {}
void Horn::update_action(float) {}
void Horn::load_action_config() {}
void Horn::perform_action(const math::Point2<int>&) {}
void Clock::reset_action() {}
void Clock::update_action(float) {}
void Clock::load_action_config() {}
void Clock::perform_action(const math::Point2<int>&) {}

} // namespace tarvo::verdel
