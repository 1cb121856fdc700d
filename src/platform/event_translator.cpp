/*
 * Turns one SDL event at a time into zero or more Windows-style message records appended to the
 * caller's list. The translator remembers the pointer position, the held buttons and the Shift,
 * Control and Alt state between events, because later records carry them; events must therefore
 * arrive in order and through the same object. Key events go to key(), which makes the key message
 * and the characters that SDL sends no text for, while typed text comes from text input events.
 * The two sources are kept apart so that no character arrives twice.
 */
#include "platform/event_translator.h"

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr uint64_t MK_LBUTTON = 0x01;
constexpr uint64_t MK_RBUTTON = 0x02;
constexpr uint64_t MK_SHIFT = 0x04;
constexpr uint64_t MK_CONTROL = 0x08;
constexpr uint64_t MK_MBUTTON = 0x10;

// Packs x into the low word and y into the high one. The casts through uint16_t keep a negative
// coordinate within its own word: (-1, 5) gives 0x0005FFFF. Widening from uint32_t leaves the
// upper half of the result zero.
int64_t point_param(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

struct ButtonMessages {
    uint64_t flag;
    uint32_t down;
    uint32_t up;
    uint32_t double_click;
};

// On false `messages` is left unset, so the caller must not read it.
bool button_messages(uint8_t button, ButtonMessages& messages) {
    switch (button) {
    case SDL_BUTTON_LEFT: messages = {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}; return true;
    case SDL_BUTTON_RIGHT: messages = {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}; return true;
    case SDL_BUTTON_MIDDLE: messages = {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}; return true;
    default: return false;
    }
}

// The character a key press gives by itself: control characters, and with Control the letters'
// control codes 1 to 26; 0 for none.
int control_character(int vk, bool control) {
    // Control+C gives 'C' - 'A' + 1 = 3.
    if (control && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    // The codes of these four keys are also their character codes (8, 9, 13 and 27), so they are
    // returned unchanged.
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: return vk;
    default: return 0;
    }
}

} // namespace

// SDL names letter keys by their lower-case characters and Windows by the upper-case ones, so
// SDLK_c becomes 'C'. Left and right modifiers share one code.
int virtual_key(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + (key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    default: return 0;
    }
}

uint64_t EventTranslator::mouse_flags() const {
    return buttons_ | (shift_ ? MK_SHIFT : 0) | (control_ ? MK_CONTROL : 0);
}

// The modifier state is updated before anything is built from it, so pressing Alt already counts
// as a system key. On its release alt_ is false again, which is why that case is tested separately
// below.
void EventTranslator::key(const SDL_KeyboardEvent& key, Window* target, std::vector<WindowMessage>& out) {
    const bool down = key.type == SDL_KEYDOWN;
    const int vk = virtual_key(key.keysym.sym);
    if (vk == VK_SHIFT)
        shift_ = down;
    if (vk == VK_CONTROL)
        control_ = down;
    if (vk == VK_MENU)
        alt_ = down;
    if (vk == 0)
        return;
    // Alt keys, and the release of Alt itself, are system keys.
    const bool system = alt_ || (!down && vk == VK_MENU);
    // Bits 0 to 15 hold a repeat count of 1, bits 16 to 23 the low byte of the scancode. Bit 29
    // says Alt is held, bit 30 that the key was down before, bit 31 that it is being released; a
    // release sets both upper bits, a repeat only bit 30.
    uint32_t flags = 1u | uint32_t(key.keysym.scancode & 0xFF) << 16;
    if (alt_)
        flags |= 1u << 29;
    if (!down)
        flags |= 3u << 30;
    else if (key.repeat != 0)
        flags |= 1u << 30;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({target, message, uint64_t(vk), int64_t(flags)});
    // Characters come from presses alone.
    if (!down)
        return;
    if (alt_) {
        if (vk == VK_F4) {
            out.push_back({target, WM_CLOSE, 0, 0});
        } else if (vk == VK_RETURN || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
            // Alt+A gives 'a' without Shift and 'A' with it; digits and Enter keep their code.
            const int character = vk >= 'A' && vk <= 'Z' && !shift_ ? vk - 'A' + 'a' : vk;
            out.push_back({target, WM_SYSCHAR, uint64_t(character), int64_t(flags)});
        }
        // Stops here so that an Alt combination makes no WM_CHAR.
        return;
    }
    // Printable keys yield 0 here, as their characters come with SDL_TEXTINPUT.
    if (const int character = control_character(vk, control_))
        out.push_back({target, WM_CHAR, uint64_t(character), int64_t(flags)});
}

void EventTranslator::translate(const SDL_Event& event, Window* target, std::vector<WindowMessage>& out) {
    switch (event.type) {
    // The position is kept because the wheel record below reuses it.
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        out.push_back({target, WM_MOUSEMOVE, mouse_flags(), point_param(mouse_x_, mouse_y_)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        ButtonMessages messages;
        if (!button_messages(event.button.button, messages))
            break;
        mouse_x_ = event.button.x;
        mouse_y_ = event.button.y;
        uint32_t message = messages.up;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            // The held set changes before mouse_flags() reads it: a press carries its own button's
            // flag, a release no longer does.
            buttons_ |= messages.flag;
            // Only a count of exactly 2 is a double click; a third quick click is a plain
            // button-down again.
            message = event.button.clicks == 2 ? messages.double_click : messages.down;
        } else {
            buttons_ &= ~messages.flag;
        }
        out.push_back({target, message, mouse_flags(), point_param(mouse_x_, mouse_y_)});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        // The signed distance sits in the high word, above the flags. One step back is -120, or
        // 0xFF88, giving 0xFF880000; the 16-bit casts keep the sign out of the upper bits.
        const uint64_t delta = uint64_t(uint16_t(int16_t(steps * 120))) << 16;
        // The position is the client one: there is no screen position here.
        out.push_back({target, WM_MOUSEWHEEL, delta | mouse_flags(), point_param(mouse_x_, mouse_y_)});
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event.key, target, out); break;
    case SDL_TEXTINPUT: {
        // With Control held, key() has already sent the control code.
        if (alt_ || control_)
            break;
        // One event may bring several characters, each its own record with a repeat count of 1.
        for (const wchar_t unit : cp1251::utf8_to_wide(event.text.text)) {
            const int byte = cp1251::from_unit(char16_t(unit));
            if (byte >= 0)
                out.push_back({target, WM_CHAR, uint64_t(byte), 1});
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({target, WM_ACTIVATEAPP, 1, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({target, WM_ACTIVATEAPP, 0, 0}); break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back({target, WM_SIZE, SIZE_MINIMIZED, 0}); break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({target, WM_SIZE, SIZE_MAXIMIZED, 0}); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back({target, WM_SIZE, SIZE_RESTORED, 0}); break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back({target, WM_MOVE, 0, point_param(event.window.data1, event.window.data2)});
            break;
        case SDL_WINDOWEVENT_EXPOSED: out.push_back({target, WM_PAINT, 0, 0}); break;
        case SDL_WINDOWEVENT_CLOSE: out.push_back({target, WM_CLOSE, 0, 0}); break;
        // The window passes it on only when leave tracking was asked for.
        case SDL_WINDOWEVENT_LEAVE: out.push_back({target, WM_MOUSELEAVE, 0, 0}); break;
        default: break;
        }
        break;
    case SDL_QUIT: out.push_back({target, WM_CLOSE, 0, 0}); break;
    default: break;
    }
}

} // namespace platform
