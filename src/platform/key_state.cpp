/*
 * Answers from two sources in turn: 256 atomic flags that note_posted_key sets and clears, then
 * SDL's keyboard state, which is read only when the code's flag is clear and a display exists.
 */
#include "platform/key_state.h"

#include <SDL.h>

#include <array>
#include <atomic>

#include "platform/event_translator.h"
#include "platform/headless.h"

namespace platform {

namespace {

constexpr int key_codes = 256;

// Built on first use, with every flag false.
std::array<std::atomic<bool>, key_codes>& posted_keys() {
    static std::array<std::atomic<bool>, key_codes> keys{};
    return keys;
}

bool is_key_code(int code) { return code > 0 && code < key_codes; }

// Every held key whose SDL key maps to the code counts (left and right Shift both give VK_SHIFT).
bool keyboard_holds(int code) {
    // Without the video subsystem SDL receives no keyboard input, so no key counts as held.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode)
        if (state[scancode] != 0 && virtual_key(SDL_GetKeyFromScancode(SDL_Scancode(scancode))) == code)
            return true;
    return false;
}

} // namespace

bool is_key_down_now(int code) {
    if (!is_key_code(code))
        return false;
    if (posted_keys()[size_t(code)].load())
        return true;
    return !is_headless() && keyboard_holds(code);
}

void note_posted_key(const WindowMessage& message) {
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    const int code = int(message.w_param);
    // The whole w_param is range-checked too: narrowing to int could turn 0x100000010 into 16, a
    // valid code.
    if ((down || up) && message.w_param < uint64_t(key_codes) && is_key_code(code))
        posted_keys()[size_t(code)].store(down);
}

} // namespace platform
