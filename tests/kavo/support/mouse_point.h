#pragma once
// The position word of a mouse message as the window sends it: x in the low 16 bits, y in the next 16.
#include <cstdint>

inline int64_t MousePoint(int x, int y) { return (int64_t(uint16_t(y)) << 16) | uint16_t(x); }
