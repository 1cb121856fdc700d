#pragma once
// What stands by what it belongs to, held to a screen state the layout watch
// checks: a tooltip of the top screen, wherever on its control a resting
// pointer shows it, stands clear of that control and inside the window; a
// pest's tip stands within pest_tip_gap pixels of its pest wherever the
// window has room for it that near, clear of the plants, the beds' middles,
// the status panel, the clock, the warning signs and the skill notice; the
// hearts of a pest just hit rise from it, their row's lower edge within
// hearts_rise pixels above the pest's picture and above its middle. Each
// fault is one line.
#include <string>
#include <vector>

namespace tarvo::vexlo {
class BasicScreen;
class ScreenSystem;
} // namespace tarvo::vexlo

namespace e2e {

inline constexpr int pest_tip_gap = 60;
inline constexpr int hearts_rise = 12;

// `farm_screen`: the farm's screen shown under the top one or being it, null without one.
std::vector<std::string> near_and_clear_faults(tarvo::vexlo::ScreenSystem& screens, tarvo::vexlo::BasicScreen& top,
                                               tarvo::vexlo::BasicScreen* farm_screen, const std::string& screen);

} // namespace e2e
