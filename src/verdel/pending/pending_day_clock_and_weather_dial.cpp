// Plain stand-in bodies until the day clock and weather dial are built.
#include "verdel/controls/game_controls.h"

namespace tarvo::verdel {

WhetherTimeControl::WhetherTimeControl(vexlo::Control*, const std::string&) {}
WhetherTimeControl::~WhetherTimeControl() = default;
void WhetherTimeControl::set_time(float) {}
void WhetherTimeControl::set_weather(int) {}
void WhetherTimeControl::set_day_length(float) {}

} // namespace tarvo::verdel
