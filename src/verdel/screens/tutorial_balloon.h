#pragma once
// The game's tutorial balloon: a tooltip framed by "root/tutorial/baloon"
// around a static text of the words of "root/tutorial/@" + hint, whose size,
// font and colour come from the language properties of "root/tutorial"
// ("text_dim", "text_font", "text_color"). The caller places it (see
// place_balloon) and adds it to a control.
#include <memory>
#include <string>

#include "vexlo/gui/tooltip.h"

namespace tarvo::verdel {

// `flipped`: the frame mirrored left to right before the text goes in.
std::shared_ptr<vexlo::Tooltip> make_tutorial_balloon(const std::string& hint, bool flipped = false);

} // namespace tarvo::verdel
