#pragma once
// The sound code's errors: one entry on the "kavo.sound" error log channel.
#include <string_view>

namespace Kavo {

void SoundLogError(std::string_view text);

} // namespace Kavo
