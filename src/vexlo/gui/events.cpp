/*
 * Lets concrete events answer from the Input they point to at the moment of the call, so a late
 * question gets the current state, not the state when the event was built.
 */
#include "vexlo/gui/events.h"

#include "vexlo/gui/input.h"

namespace tarvo::vexlo {

// Pure virtual destructors still need bodies, because derived destructors call them.
events::Event::~Event() = default;
events::CursorEvent::~CursorEvent() = default;
events::KeyboardEvent::~KeyboardEvent() = default;

math::Point2<int> CursorEvent::position() const { return input().cursor_position(); }

bool CursorEvent::is_key_down(int key) const { return input().is_key_down(key); }

bool KeyboardEvent::is_key_down(int key) const { return input().is_key_down(key); }

bool KeyboardEvent::any_modifier_down() const {
    for (int key : {key_shift, key_control, key_alt, key_left_windows, key_right_windows})
        if (is_key_down(key))
            return true;
    return false;
}

bool KeyboardEvent::modifiers_missing(const Modifiers& required) const {
    const bool windows = is_key_down(key_left_windows) && is_key_down(key_right_windows);
    // Extra modifiers are ignored: with only control required, holding shift and control still
    // yields false.
    return (required.shift && !is_key_down(key_shift)) || (required.control && !is_key_down(key_control)) ||
           (required.alt && !is_key_down(key_alt)) || (required.windows && !windows);
}

} // namespace tarvo::vexlo
