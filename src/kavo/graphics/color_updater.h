#pragma once
// Property value updaters for colours, written as "red; green; blue" with an
// optional alpha. They live with the colour type, above the core library.
#include "kavo/graphics/color.h"
#include "tarvo/properties/value_updater.h"

namespace tarvo::properties {

// A colour variable takes exactly three numbers (alpha 255) or four.
template <>
struct ValueParser<Kavo::Color> {
    static bool parse(const std::string& text, Kavo::Color& out) {
        const std::vector<int> n = parse_int_list(text);
        if (n.size() == 3)
            out = Kavo::Color(n[0], n[1], n[2]);
        else if (n.size() == 4)
            out = Kavo::Color(n[0], n[1], n[2], n[3]);
        else
            return false;
        return true;
    }
};

// A colour callback takes three or more numbers: alpha 255 unless a fourth is given.
template <>
struct ValueParser<const Kavo::Color&> {
    static bool parse(const std::string& text, Kavo::Color& out) {
        const std::vector<int> n = parse_int_list(text);
        if (n.size() < 3)
            return false;
        out = Kavo::Color(n[0], n[1], n[2], n.size() > 3 ? n[3] : 255);
        return true;
    }
};

inline auto make_color_updater(Kavo::Color& variable, Notification notify = {}) {
    return make_value_updater(variable, std::move(notify));
}

inline auto make_color_callback_updater(std::function<void(const Kavo::Color&)> callback) {
    return make_callback_updater<const Kavo::Color&>(std::move(callback));
}

} // namespace tarvo::properties
