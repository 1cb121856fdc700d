/*
 * Checks how tooltips get their size, place their content, draw and mirror their frame, and handle
 * text and presses. The fixture installs a small skin with strings, a font and two frame pictures,
 * and a tooltip then looks up its borders, paddings and picture by a skin path. Drawing tests
 * compare pixels against a picture in which each pixel has its own color, so a wrong cut or flip
 * shows up at once. The text tests rely on an application width of 800 and on characters 10 pixels
 * wide.
 */
#include "vexlo/gui/tooltip.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vexlo/gui/input.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/text_tooltip.h"
#include "vexlo/support/drawn_pixels.h"
#include "vexlo/support/skin_resources.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;

// The left and right borders of "tip" and "balloon" differ, so a flip that fails to swap them is
// noticed. "tip" has no picture, "padded" names only two of its four paddings, and "texttip" has
// no borders, which leaves its tooltip as large as its text.
const char* const tooltip_skin_xml = R"(<root>
  <tip><border left="5" top="6" right="7" bottom="8"/></tip>
  <balloon><border left="10" top="5" right="20" bottom="5"/></balloon>
  <wide><border left="30" top="2" right="30" bottom="40"/></wide>
  <padded><border left="2" top="2" right="2" bottom="2"/><padding left="4" bottom="9"/></padded>
  <texttip><text color="0,0,255"/></texttip>
</root>)";

const char* const tooltip_strings_xml = R"(<root><texttip><text>From the strings</text></texttip>
  <hint>A hint</hint></root>)";

// The "balloon" borders around a 10 x 20 content add up to this very size, 10 + 10 + 20 by 5 + 20
// + 5, so the frame is drawn without stretching and can be compared pixel by pixel.
constexpr int frame_width = 40;
constexpr int frame_height = 30;

// Every pixel of the frame picture differs from the others.
uint32_t frame_pixel(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40u; }

// Pixels go row by row, so (x, y) is found at y * frame_width + x, the same index the tests use on
// drawn pixels.
std::vector<uint32_t> frame_picture() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < frame_height; ++y)
        for (int x = 0; x < frame_width; ++x)
            pixels.push_back(frame_pixel(x, y));
    return pixels;
}

std::shared_ptr<Control> sized_control(int width, int height) {
    auto control = std::make_shared<Control>();
    control->set_dimensions({width, height});
    return control;
}

class TooltipFrameTest : public ::testing::Test {
protected:
    TooltipFrameTest() {
        skin.add_font("root/texttip/font"); // the font resource is named by the path
        skin.add_image("root/balloon", frame_width, frame_height, frame_picture());
        skin.add_image("root/wide", frame_width, frame_height, frame_picture());
        skin.install();
        // A text tooltip wraps at a third of this, 266 pixels.
        skin.app.mWidth = 800;
    }

    static std::vector<uint32_t> draw(Tooltip& tooltip) { return drawn_pixels(tooltip, frame_width, frame_height); }
    // A drawing turned: mirrored left-right and/or top-bottom.
    static std::vector<uint32_t> mirrored(const std::vector<uint32_t>& drawn, bool horizontally, bool vertically) {
        // Each target pixel reads its mirror image in the source: with a horizontal flip x = 0
        // takes x = 39, with a vertical one y = 0 takes y = 29.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < frame_height; ++y)
            for (int x = 0; x < frame_width; ++x)
                pixels.push_back(drawn[size_t((vertically ? frame_height - 1 - y : y) * frame_width +
                                              (horizontally ? frame_width - 1 - x : x))]);
        return pixels;
    }

    SkinResources skin{tooltip_skin_xml, tooltip_strings_xml};
};

TEST_F(TooltipFrameTest, BordersAndPaddingsPlaceTheContentAndSizeTheTooltip) {
    auto content = sized_control(30, 20);
    Tooltip tooltip("root/tip", content);
    EXPECT_EQ(content->parent(), &tooltip);
    EXPECT_EQ(content->position(), Point2<int>(5, 6));
    // 5 + 30 + 7 wide and 6 + 20 + 8 high.
    EXPECT_EQ(tooltip.dimensions(), Dimensions2<int>(42, 34));
    EXPECT_EQ(tooltip.borders().right, 7);

    // Paddings default side by side to the borders.
    Tooltip padded("root/padded");
    // Paddings, where given, replace the borders in the sum instead of adding to them: left 4 and
    // bottom 9 are its own, right 2 and top 2 come from the borders.
    EXPECT_EQ(padded.fitted_dimensions(), Dimensions2<int>(4 + 2, 2 + 9));
    // The same control moves to a second tooltip, which must become its parent and place it anew.
    padded.set_content(content);
    EXPECT_EQ(content->parent(), &padded);
    EXPECT_EQ(content->position(), Point2<int>(4, 2));
}

TEST_F(TooltipFrameTest, FlipsMirrorTheFrameAndFlippingBackRestoresIt) {
    Tooltip tooltip("root/balloon", sized_control(10, 20));
    ASSERT_EQ(tooltip.dimensions(), Dimensions2<int>(frame_width, frame_height));
    // Drawing rounds each channel of the picture down by one, the same for every pixel.
    const std::vector<uint32_t> plain = draw(tooltip);
    // Neither pixel lies in row or column 0, so red and green are at least 1 and the subtraction
    // does not borrow from the next channel.
    EXPECT_EQ(plain[size_t(frame_width + 3)], frame_pixel(3, 1) - 0x010101u);
    EXPECT_EQ(plain[size_t(frame_width * 20 + 25)], frame_pixel(25, 20) - 0x010101u);

    tooltip.flip_horizontally();
    EXPECT_TRUE(tooltip.is_flipped_horizontally());
    EXPECT_EQ(tooltip.borders().left, 20);
    EXPECT_EQ(tooltip.borders().right, 10);
    EXPECT_EQ(tooltip.paddings().left, 20);
    // The content moves along with the swapped paddings, from x = 10 to x = 20.
    EXPECT_EQ(tooltip.content()->position(), Point2<int>(20, 5));
    EXPECT_EQ(draw(tooltip), mirrored(plain, true, false));

    tooltip.flip_vertically();
    EXPECT_EQ(draw(tooltip), mirrored(plain, true, true)); // a half turn

    tooltip.flip_vertically();
    tooltip.flip_horizontally();
    EXPECT_FALSE(tooltip.is_flipped_horizontally());
    EXPECT_EQ(tooltip.borders().left, 10);
    EXPECT_EQ(tooltip.paddings().right, 20);
    EXPECT_EQ(draw(tooltip), plain);
}

TEST_F(TooltipFrameTest, WithoutAFrameImageFlipsSwapTheWidthsOnly) {
    Tooltip tooltip("root/tip");
    tooltip.flip_horizontally();
    // The flag stays false because there is no picture to mirror, yet borders and paddings have
    // changed sides.
    EXPECT_FALSE(tooltip.is_flipped_horizontally());
    EXPECT_EQ(tooltip.borders().left, 7);
    EXPECT_EQ(tooltip.paddings().left, 7);
    const std::vector<uint32_t> pixels = draw(tooltip);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), std::ptrdiff_t(pixels.size()));
}

TEST_F(TooltipFrameTest, BordersWiderThanTheFrameAreNarrowedForTheCut) {
    // 30 + 30 of a 40-pixel width, 2 + 40 of 30 pixels: the cut stays inside the picture.
    Tooltip tooltip("root/wide", sized_control(10, 10));
    const std::vector<uint32_t> pixels = draw(tooltip);
    // A pixel inside the top left corner is copied unscaled even though the borders had to be
    // narrowed.
    EXPECT_EQ(pixels[size_t(frame_width + 1)], frame_pixel(1, 1) - 0x010101u);
    tooltip.flip_vertically();
    tooltip.set_dimensions({5, 5}); // smaller than its borders: no negative target is drawn
    draw(tooltip);
}

TEST_F(TooltipFrameTest, TailPlacementFollowsTheFlips) {
    Tooltip tooltip("root/balloon", sized_control(10, 20)); // 40 x 30
    // The tail sits 8 pixels inside the right edge at the bottom, and its tip must land on (100,
    // 200). Unflipped that puts the tooltip at x = 100 + 8 - 40 = 68 and y = 170; a horizontal
    // flip brings the tail to the left edge, so x = 92, and a vertical one to the top, so y = 200.
    const struct {
        bool horizontally, vertically;
        Point2<int> at;
    } cases[] = {
        {false, false, {100 + 8 - 40, 200 - 30}},
        {true, false, {100 - 8, 200 - 30}},
        {false, true, {100 + 8 - 40, 200}},
        {true, true, {100 - 8, 200}},
    };
    for (const auto& c : cases) {
        Tooltip placed("root/balloon", sized_control(10, 20));
        if (c.horizontally)
            placed.flip_horizontally();
        if (c.vertically)
            placed.flip_vertically();
        place_tooltip_tail_at(placed, 100, 200, 8);
        EXPECT_EQ(placed.position(), c.at) << c.horizontally << c.vertically;
    }
}

TEST_F(TooltipFrameTest, TheScreenSystemPlacesATooltipLessItsOffset) {
    ScreenSystem screens(nullptr, nullptr);
    auto tooltip = std::make_shared<Tooltip>("root/tip", sized_control(8, 6)); // 20 x 20
    tooltip->set_offset({3, 4});
    screens.show_tooltip_at(tooltip, 100, 100);
    // The offset is subtracted: (90, 82) less (3, 4) is (87, 78). The position is set even though
    // the tooltip cannot be shown.
    EXPECT_EQ(tooltip->position(), Point2<int>(90 - 3, 82 - 4));
    EXPECT_FALSE(tooltip->is_shown()); // no widget manager
}

TEST_F(TooltipFrameTest, TextTooltipTextsFontAndColour) {
    // An empty text falls back to the "text" entry under the tooltip's own path. Otherwise the
    // argument is tried as a path into the strings, and one that names no entry is shown as it
    // stands.
    EXPECT_EQ(TextTooltip("root/texttip", L"").text(), L"From the strings");
    EXPECT_EQ(TextTooltip("root/texttip", L"root/hint").text(), L"A hint");
    TextTooltip plain("root/texttip", L"Plain words");
    EXPECT_EQ(plain.text(), L"Plain words");
    EXPECT_EQ(plain.static_text().text_spot().color(), Kavo::Color(0, 0, 255, 255));
    EXPECT_EQ(plain.static_text().dimensions(), Dimensions2<int>(110, 20));

    // No font in the skin: the system font stands in.
    TextTooltip fallback("root/tip", L"x");
    EXPECT_NE(fallback.static_text().text_spot().lines().size(), 0u);
}

TEST_F(TooltipFrameTest, TextTooltipWrapsAtAThirdOfTheApplicationAndFitsMargins) {
    std::wstring words;
    for (int i = 0; i < 12; ++i)
        words += i ? L" abcd" : L"abcd";
    auto tooltip = make_text_tooltip("root/texttip", words);
    StaticText& text = tooltip->static_text();
    // 266 pixels take five words of 40 and their four blanks.
    EXPECT_EQ(text.text_spot().lines().size(), 3u);
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(240, 3 * 20 + 2 * 4));
    EXPECT_EQ(tooltip->dimensions(), Dimensions2<int>(240, 68));

    tooltip->set_margins(1, 2, 3, 4);
    EXPECT_EQ(text.position(), Point2<int>(1, 2));
    // Margins are left, top, right, bottom: 240 + 1 + 3 by 68 + 2 + 4.
    EXPECT_EQ(tooltip->dimensions(), Dimensions2<int>(244, 74));
    tooltip->set_wrap_width(100);
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(90, 6 * 20 + 5 * 4)); // two words a line
    tooltip->set_text(L"ab");
    // The margins outlast the new wrap width and the new text: 20 + 4 by 20 + 6.
    EXPECT_EQ(tooltip->dimensions(), Dimensions2<int>(24, 26));
}

TEST_F(TooltipFrameTest, TextTooltipTakesPressesOnlyWithAHandler) {
    TextTooltip tooltip("root/texttip", L"Plain words");
    Input input;
    input.set_cursor_position({5, 5});
    SelectPressEvent press(input);
    // Accepting a press does not depend on a handler; only processing it does.
    EXPECT_TRUE(tooltip.accepts_event(press).value());
    EXPECT_FALSE(tooltip.accepts_event(SelectReleaseEvent(input)).value());
    EXPECT_FALSE(tooltip.process_event(press).value());

    int clicks = 0;
    tooltip.set_on_click([&] { ++clicks; });
    EXPECT_TRUE(tooltip.process_event(press).value());
    EXPECT_EQ(clicks, 1);
    // The tooltip is 110 pixels wide, so this point lies outside it.
    input.set_cursor_position({500, 5});
    EXPECT_FALSE(tooltip.process_event(SelectPressEvent(input)).value());
    SelectPressEvent taken(input);
    // A press that already has a taker must not run the handler, even when the taker is this
    // tooltip.
    taken.set_taker(&tooltip);
    input.set_cursor_position({5, 5});
    EXPECT_FALSE(tooltip.process_event(taken).value());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace tarvo::vexlo
