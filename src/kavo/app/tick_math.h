#pragma once
// Small arithmetic the application's loop, demo and message handling share.
#include <cstdint>

namespace Kavo {

// Tick counts wrap at 2^32: the signed difference stays right across the wrap.
inline int TicksSince(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }

// The signed 16-bit halves of a message parameter (a point's x and y).
inline int LowWord(int64_t value) { return static_cast<int16_t>(value & 0xFFFF); }
inline int HighWord(int64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

} // namespace Kavo
