#pragma once
// The machine clicks what it sees: on the shown screens, a press at the middle of what a control
// that takes clicks draws reaches that control, as the screen system hands a press on (the controls
// asked from the last added down, children before their parents, the first that takes it wins).
// Held to every shown button, every shop sign (its button takes the press), every bed of the farm
// shop (the shop's panel takes it), every row of the level-up page and the skill's round picture
// beside it (its row takes it). A press that a whole other screen on top takes (a dialog's shade or
// input handler over the window) is no fault here; any other control taking it is. Asking changes
// nothing in the game. Each fault is one line.
#include <string>
#include <vector>

namespace tarvo::verdel {
class App;
}

namespace e2e {

std::vector<std::string> unreached_clicks(tarvo::verdel::App& app, const std::string& screen);

} // namespace e2e
