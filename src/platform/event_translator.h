#pragma once
// SDL events as the Windows message records the window procedure expects: mouse positions as
// signed 16-bit client words, a second click in place of the second button-down as the
// double-click message, the wheel in steps of 120, virtual-key codes, Alt keys as system keys
// (Alt+F4 also closing the window) and characters as Windows-1251 bytes (control characters from
// key presses, typed text from text input, characters the code page lacks dropped).
#include <SDL.h>

#include <vector>

#include "platform/window_messages.h"

namespace platform {

// The virtual-key code of an SDL key: letters, digits, F1 to F12, Backspace, Tab, Enter, Shift,
// Control, Alt, Escape, Space, the page, home, end and arrow keys, Insert and Delete; 0 for others.
int virtual_key(SDL_Keycode key);

class EventTranslator {
public:
    // Appends the records `event` stands for, addressed to `target`.
    void translate(const SDL_Event& event, Window* target, std::vector<WindowMessage>& out);

private:
    // The MK_ flags of the held buttons and keys, as mouse messages carry them.
    uint64_t mouse_flags() const;
    void key(const SDL_KeyboardEvent& key, Window* target, std::vector<WindowMessage>& out);

    int mouse_x_ = 0;
    int mouse_y_ = 0;
    uint64_t buttons_ = 0;
    bool shift_ = false;
    bool control_ = false;
    bool alt_ = false;
};

} // namespace platform
