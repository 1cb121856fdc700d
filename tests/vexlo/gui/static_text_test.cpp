/*
 * Covers a text control and the string spot. The control takes its look from the skin or, when the
 * text properties are switched on, from a live property set, then wraps its text and can reveal it
 * in timed groups. The spot draws one string from a kept picture, centred, cut or rotated. Control
 * tests read what a recording font was asked to draw, while spot tests let the font paint and look
 * at pixels. The expected numbers rest on that font's 10-pixel characters and 20-pixel lines.
 */
#include "vexlo/gui/static_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/support/drawn_pixels.h"
#include "vexlo/support/skin_resources.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using Draws = std::vector<std::string>;

// The label names its font by id, while plain has neither a font nor a string and so shows the
// fallbacks.
const char* const static_text_skin_xml = R"(<root>
  <label dimensions="200,50" color="255,0,0"><font id="FONT_T"/></label>
  <plain dimensions="60,30"/>
</root>)";

class StaticTextTest : public ::testing::Test {
protected:
    StaticTextTest() {
        skin.add_font("FONT_T");
        skin.install();
    }
    // The switch is global, so a test that turned property mode on must not leave it on for the
    // next one.
    ~StaticTextTest() override { set_text_properties_enabled(false); }

    // Clears the font's record first, so the result holds this draw alone. Each entry reads as
    // x,y, the text and its opacity from 0 to 255.
    Draws draw(StaticText& text) {
        FixedWidthFont& font = *skin.fonts["FONT_T"];
        font.drawn.clear();
        Kavo::Graphics g;
        text.on_draw(g);
        return font.drawn;
    }
    // Ten characters revealed three at a time, a step every 0.1 s.
    void reveal(StaticText& text) {
        text.set_font(skin.fonts["FONT_T"]);
        text.set_dimensions({300, 50});
        text.set_text(L"abcdefghij");
        // Comes after set_text, which restarts the reveal, so the groups are counted from the
        // first character.
        text.set_typewriter(3, 0.1f);
    }
    // Stores a value in the language property set at a path and makes the set on first use. Values
    // needed at construction have to be put before the control is built.
    void put(const std::string& path, const std::string& name, const std::string& value) {
        properties::PropertyManager& manager = *language_property_manager();
        properties::Properties* set = manager.find_properties(path);
        if (!set)
            set = manager.create_properties(path);
        set->add(std::make_shared<properties::Property>(name, value));
    }

    SkinResources skin{static_text_skin_xml, R"(<root><label>Hello</label></root>)"};
};

TEST_F(StaticTextTest, SkinModeReadsSizeTextFontAndColour) {
    StaticText text("root/label");
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(200, 50));
    EXPECT_EQ(text.text_spot().dimensions(), Dimensions2<int>(200, 50));
    EXPECT_EQ(text.text(), L"Hello");
    EXPECT_EQ(text.text_spot().color(), Kavo::Color(255, 0, 0, 255));
    EXPECT_EQ(draw(text), Draws{"0,15 Hello 255"});

    // No font element, no text: the key itself, and no font draws nothing.
    StaticText plain("root/plain");
    // A path without a string falls back to the path itself, which makes a missing text visible on
    // screen.
    EXPECT_EQ(plain.text(), L"root/plain");
    EXPECT_EQ(draw(plain), Draws{});

    // An empty path reads nothing.
    Control parent;
    StaticText empty(parent, "");
    EXPECT_EQ(empty.text(), L"");
    EXPECT_EQ(empty.dimensions(), Dimensions2<int>(0, 0));
    EXPECT_EQ(empty.parent(), &parent);
}

TEST_F(StaticTextTest, PropertyModeBindsFontAndColourAndShowsNoTextUntilSet) {
    set_text_properties_enabled(true);
    put("root/label", "font", "FONT_T");
    put("root/label", "color", "0; 0; 255");
    put("root/label", "dimensions", "120; 40");
    StaticText text("root/label");
    // The strings do hold Hello for this path, but property mode leaves the text to set_text.
    EXPECT_EQ(text.text(), L"");
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(120, 40));
    EXPECT_EQ(text.text_spot().dimensions(), Dimensions2<int>(120, 40));
    EXPECT_EQ(draw(text), Draws{});
    text.set_text(L"Hi");
    EXPECT_EQ(draw(text), Draws{"0,15 Hi 255"});
    // Three components leave the opacity at 255; a fourth, as in the change below, sets it.
    EXPECT_EQ(text.text_spot().color(), Kavo::Color(0, 0, 255, 255));

    // Live changes: an unknown font is none.
    properties::Properties* set = language_property_manager()->find_properties("root/label");
    // The value is changed on the property alone. The control follows without a call of its own.
    set->find_property("color")->set_value("1; 2; 3; 4");
    EXPECT_EQ(text.text_spot().color(), Kavo::Color(1, 2, 3, 4));
    set->find_property("font")->set_value("NO_SUCH_FONT");
    EXPECT_EQ(draw(text), Draws{});
}

TEST_F(StaticTextTest, TypewriterRevealsGroupsThatFadeIn) {
    StaticText text;
    reveal(text);
    // Before any time has passed the first group is already drawn, at opacity 0.
    EXPECT_EQ(draw(text), Draws{"0,15 abc 0"});
    text.advance_typewriter(0.25f);
    EXPECT_EQ(text.revealed_chars(), 6);
    // 0.25 s is two whole steps and half of a third: six characters are fully visible and the next
    // three are at half of 255, cut to 127. They start after six characters of 10 pixels, at x 60.
    EXPECT_EQ(draw(text), (Draws{"0,15 abcdef 255", "60,15 ghi 127"}));
    text.advance_typewriter(0.1f);
    // The half step left over plus 0.1 s completes one more step. Nine of ten characters is not
    // yet done.
    EXPECT_EQ(text.revealed_chars(), 9);
    EXPECT_FALSE(text.typewriter_done());
    text.advance_typewriter(0.1f);
    // The count moves in whole groups, so it passes the ten characters there are.
    EXPECT_EQ(text.revealed_chars(), 12);
    EXPECT_TRUE(text.typewriter_done());
    text.advance_typewriter(0.1f);
    EXPECT_EQ(text.revealed_chars(), 15); // not capped

    // set_text restarts the reveal.
    text.set_text(L"xyz");
    EXPECT_EQ(text.revealed_chars(), 0);
    EXPECT_FALSE(text.typewriter_done());
}

TEST_F(StaticTextTest, AZeroStepStopsTheRevealAndKeepsWhatIsHidden) {
    StaticText text;
    reveal(text);
    text.advance_typewriter(0.1f); // exactly one step: the first group at full opacity
    EXPECT_EQ(draw(text), Draws{"0,15 abc 255"});
    text.set_typewriter(3, 0.0f);
    text.advance_typewriter(1.0f);
    // With a step of zero the time no longer counts: the group already revealed stays and the next
    // one does not begin to fade in.
    EXPECT_EQ(draw(text), Draws{"0,15 abc 255"});
    text.set_text(L"abcdefghij");
    // A new text under a zero step is drawn whole, because no reveal starts.
    EXPECT_EQ(draw(text), Draws{"0,15 abcdefghij 255"});

    // A negative step never ends: it stops the reveal too.
    text.set_typewriter(2, -0.1f);
    text.advance_typewriter(1.0f);
    // Getting here at all matters too: a loop that takes off whole steps would not end with a
    // negative one.
    EXPECT_EQ(text.revealed_chars(), 0);
}

TEST_F(StaticTextTest, FitToTextAndResizingRewrap) {
    StaticText text;
    text.set_font(skin.fonts["FONT_T"]);
    text.set_text(L"ab cd");
    text.set_dimensions({30, 10});
    // Five characters need 50 pixels, so at a width of 30 the text breaks at the space.
    EXPECT_EQ(text.text_spot().lines().size(), 2u);
    text.fit_to_text();
    // The wider line is two characters, 20 pixels. Two lines of 20 and a gap of 4 make 44.
    EXPECT_EQ(text.dimensions(), Dimensions2<int>(20, 44));
    text.set_dimensions({100, 10});
    // The lines join again because a new size wraps the text itself, not the lines made before.
    EXPECT_EQ(text.text_spot().lines().size(), 1u);
}

// The string spot's tests read the pixels the painting font leaves.
class StringSpotTest : public ::testing::Test {
protected:
    StringSpotTest() {
        // With paint off the font would only record its calls, and the pixel checks would find
        // nothing.
        font.paint = true;
        spot.set_font(&font);
        spot.set_color(Kavo::Color(255, 0, 0));
    }
    // Draws into a new picture and copies the pixels out, since the picture is gone when the call
    // returns.
    std::vector<uint32_t> draw() {
        Kavo::MemoryImage target;
        target.Create(width, 40);
        Kavo::Graphics g(&target);
        spot.draw(&g);
        const uint32_t* bits = target.GetBits();
        return std::vector<uint32_t>(bits, bits + width * 40);
    }
    // Row 10 is the middle of the 20-pixel picture, so a check depends on x alone.
    bool painted(const std::vector<uint32_t>& pixels, int x, int y = 10) const {
        return same_colour(pixels[size_t(y * width + x)], 0xFFFF0000u);
    }

    static constexpr int width = 400;
    // Declared before the spot, which holds a bare pointer to it, so the font is destroyed last.
    FixedWidthFont font;
    StringSpot spot;
};

TEST_F(StringSpotTest, ThePictureIsKeptUntilTextFontOrColourChange) {
    spot.set_text(L"abc");
    // Three characters of 10 pixels and a margin of 10 on either side.
    EXPECT_EQ(spot.text_dimensions(), Dimensions2<int>(50, 20));
    spot.set_dimensions(spot.text_dimensions());
    draw();
    draw();
    spot.set_text(L"abc");
    spot.set_font(&font);
    spot.set_angle(0.5f);
    spot.set_position({5, 5});
    draw();
    // Three draws, one rendering: setting an equal text or the same font keeps the picture, and
    // angle and position only affect how it is placed.
    EXPECT_EQ(font.drawn, Draws{"10,15 abc 255"});
    spot.set_text(L"abd");
    draw();
    spot.set_color(Kavo::Color(0, 255, 0));
    draw();
    // One more rendering for the new text and one for the new colour.
    EXPECT_EQ(font.drawn.size(), 3u);

    // No font or no text: nothing measured, nothing drawn.
    spot.set_font(nullptr);
    EXPECT_EQ(spot.text_dimensions(), Dimensions2<int>(0, 0));
    draw();
    EXPECT_EQ(font.drawn.size(), 3u);
}

TEST_F(StringSpotTest, CentringCutsAndRotation) {
    // A 101-pixel picture (81 of string, the margins) centred on x 200 starts at 150.
    struct WideFont : FixedWidthFont {
        // An odd width shows how the half is rounded: 101 / 2 gives 50, so the picture starts at
        // 150.
        int StringWidth(const std::wstring&) override { return 81; }
    } wide;
    wide.paint = true;
    spot.set_font(&wide);
    spot.set_text(L"abcdefghi");
    EXPECT_EQ(spot.text_dimensions(), Dimensions2<int>(101, 20));
    spot.set_centered();
    EXPECT_TRUE(spot.is_centered());
    spot.set_position({200, 0});
    spot.set_dimensions({300, 20});
    std::vector<uint32_t> pixels = draw();
    EXPECT_FALSE(painted(pixels, 159));
    // The left margin fills 150 to 159, so the string begins at 160.
    EXPECT_TRUE(painted(pixels, 160));

    // A spot narrower than the picture shows its left part, centred on x.
    spot.set_dimensions({40, 20});
    pixels = draw();
    EXPECT_FALSE(painted(pixels, 179));
    EXPECT_TRUE(painted(pixels, 190));
    // The 40-pixel spot covers 180 to 219. Its first 10 pixels are the margin, and from 190 on the
    // string is cut off after 219.
    EXPECT_TRUE(painted(pixels, 219));
    EXPECT_FALSE(painted(pixels, 220));

    // Rotated, the spot's width cuts nothing (a half turn keeps the string's middle).
    spot.set_angle(3.14159265f);
    pixels = draw();
    // Both points lie right of 219, where the unrotated spot ended, so they are painted only if
    // the cut is dropped.
    EXPECT_TRUE(painted(pixels, 180 + 50));
    EXPECT_TRUE(painted(pixels, 180 + 80));
}

} // namespace
} // namespace tarvo::vexlo
