/*
 * Checks how text with numbers separated by semicolons becomes a Color. Each text goes through an
 * updater that stores into a variable and then notifies, and through one that passes the colour to
 * a callback.
 */
#include "kavo/graphics/color_updater.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace tarvo::properties;
using Kavo::Color;

TEST(ColorUpdater, VariablesTakeThreeOrFourNumbersCallbacksThreeOrMore) {
    // No case yields this colour, so an unchanged variable proves that the text was rejected.
    const Color untouched(1, 2, 3, 4);
    const struct {
        const char* text;
        // An empty optional means rejected. Five numbers are too many for a variable, while the
        // callback ignores the fifth.
        std::optional<Color> variable;
        std::optional<Color> callback;
    } cases[] = {
        {"10; 20; 30", Color(10, 20, 30, 255), Color(10, 20, 30, 255)},
        {"10; 20; 30; 40", Color(10, 20, 30, 40), Color(10, 20, 30, 40)},
        {"10; 20", std::nullopt, std::nullopt},
        {"10; 20; 30; 40; 50", std::nullopt, Color(10, 20, 30, 40)},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Color variable = untouched;
        int notified = 0;
        make_color_updater(variable, [&] { ++notified; })->update(c.text);
        EXPECT_EQ(variable, c.variable.value_or(untouched)) << c.text;
        EXPECT_EQ(notified, c.variable ? 1 : 0) << c.text;

        std::optional<Color> told;
        make_color_callback_updater([&](const Color& color) { told = color; })->update(c.text);
        EXPECT_EQ(told, c.callback) << c.text;
    }
}

} // namespace
