#pragma once
// Whether a key is held at this moment, asked by virtual-key code (the high
// bit of GetAsyncKeyState). With a display the keyboard answers; headless,
// and for keys of scripted input, the key messages posted to a window do: a
// posted key-down holds the key until a posted key-up of the same code.
#include <cstdint>

#include "platform/window_messages.h"

namespace platform {

bool is_key_down_now(int virtual_key);

// Follows a posted message: key-down and key-up records (system keys too)
// press and release their virtual key; other messages change nothing.
void note_posted_key(const WindowMessage& message);

} // namespace platform
