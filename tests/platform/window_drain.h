#pragma once
// Takes every waiting message out of a window.
#include <cstdint>
#include <vector>

#include "platform/window.h"

inline std::vector<platform::WindowMessage> drain_messages(platform::Window& window) {
    std::vector<platform::WindowMessage> out;
    platform::WindowMessage message;
    while (window.next_message(message))
        out.push_back(message);
    return out;
}

// The numbers of what came out.
inline std::vector<uint32_t> drain(platform::Window& window) {
    std::vector<uint32_t> out;
    for (const platform::WindowMessage& message : drain_messages(window))
        out.push_back(message.message);
    return out;
}
