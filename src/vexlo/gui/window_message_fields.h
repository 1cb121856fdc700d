#pragma once
// The fields of a window input message that the screen system turns into an
// event: the event carries them exactly as Windows packs them.
#include <cstdint>

#include "tarvo/math/point2.h"

namespace tarvo::vexlo {

// The client point of a mouse message: signed low and high words of lParam.
constexpr math::Point2<int> message_point(uint32_t lparam) {
    return {int16_t(uint16_t(lparam & 0xFFFF)), int16_t(uint16_t(lparam >> 16))};
}

// A wheel message's delta: the signed high word of wParam.
constexpr int32_t message_wheel_delta(uint32_t wparam) { return int16_t(uint16_t(wparam >> 16)); }

// Bit 30 of a key or character message: the key was already down.
constexpr bool message_is_repeat(uint32_t lparam) { return (lparam >> 30) & 1; }

// A character message's ANSI byte: the low byte of wParam.
constexpr char message_character(uint32_t wparam) { return char(uint8_t(wparam & 0xFF)); }

} // namespace tarvo::vexlo
