#pragma once
// A font resource of the main skin for a screen that can still be shown
// without it: null, with a logged error, when the skin lacks the id or no
// skin is loaded.
#include <string>

#include "tarvo/logger.h"
#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

inline Kavo::Font* skin_font(const std::string& id) {
    vexlo::Skin* skin = vexlo::skin();
    Kavo::Font* font = skin ? skin->find_font(id) : nullptr;
    if (!font && skin)
        default_error_channel.entry() << "Font resource not found: " << id << std::endl;
    return font;
}

} // namespace tarvo::verdel
