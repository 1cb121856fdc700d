#pragma once
// Property value updaters for fonts: the text is a font resource identifier
// looked up on the main skin; an unknown identifier (or no skin) gives null.
#include "tarvo/properties/value_updater.h"

namespace Kavo {
class Font;
}

namespace tarvo::properties {

template <>
struct ValueParser<Kavo::Font*> {
    static bool parse(const std::string& text, Kavo::Font*& out);
};

inline auto make_font_updater(Kavo::Font*& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}

inline auto make_font_callback_updater(std::function<void(Kavo::Font*)> callback) {
    return make_callback_updater<Kavo::Font*>(std::move(callback));
}

} // namespace tarvo::properties
