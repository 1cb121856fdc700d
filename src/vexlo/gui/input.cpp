/*
 * Keeps the cursor position and one flag per key code as plain stored state; nothing is polled, so
 * readers see what the setters last wrote.
 */
#include "vexlo/gui/input.h"

#include <array>

namespace tarvo::vexlo {

struct Input::State {
    math::Point2<int> cursor_position;
    std::array<uint8_t, 256> key_flags{};
};

namespace {
// Setter and getter both test this first, so no outside code ever indexes the array.
bool is_key_code(int key) { return key >= 0 && key < 256; }
} // namespace

Input::Input() : state_(std::make_unique<State>()) {}
Input::~Input() = default;

math::Point2<int> Input::cursor_position() const { return state_->cursor_position; }

void Input::set_cursor_position(const math::Point2<int>& position) { state_->cursor_position = position; }

void Input::set_key_down(int key, bool down) {
    if (is_key_code(key))
        state_->key_flags[size_t(key)] = down ? 1 : 0;
}

bool Input::is_key_down(int key) const { return is_key_code(key) && state_->key_flags[size_t(key)] == 1; }

} // namespace tarvo::vexlo
