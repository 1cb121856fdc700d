#pragma once
// STAND-IN: the sound code's error output until the logging channels exist;
// writes one line to stderr.
#include <string_view>

namespace Kavo {

void SoundLogError(std::string_view text);

} // namespace Kavo
