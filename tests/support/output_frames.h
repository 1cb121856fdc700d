#pragma once
// The audio tests' measure of captured output.
#include <cstddef>
#include <cstdint>

#include "platform/audio/sound_device.h"

namespace platform::audio {

// Output frames in `ms` milliseconds of the null device.
inline size_t frames_in_ms(uint64_t ms) { return size_t(ms * kOutputRate / 1000); }

} // namespace platform::audio
