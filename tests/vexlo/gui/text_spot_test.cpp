/*
 * Checks how a text spot wraps, measures, aligns and reveals its text, and when an oriented string
 * renders anew. Most tests set size and text through wrap(), then compare the lines it returns or
 * the records draw() collects from the font. The font gives a character 10 pixels, kerning aside,
 * and lines are 20 high with 4 between them, so the expected numbers can be worked out by hand. A
 * record such as "0,39 two 255" holds x, y, the drawn text and its alpha.
 */
#include "vexlo/gui/text_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/oriented_string.h"
#include "vexlo/support/fixed_width_font.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using Lines = std::vector<std::wstring>;
using Draws = std::vector<std::string>;

namespace {

using TestFont = FixedWidthFont;

class TextSpotTest : public ::testing::Test {
protected:
    TextSpotTest() { spot_.set_font(&font_); }

    // The height is fixed at 100, which the vertical centering in the Alignment test counts on.
    Lines wrap(const std::wstring& text, int width, bool break_words = true) {
        spot_.set_dimensions({width, 100});
        spot_.set_break_words(break_words);
        spot_.set_text(text);
        return spot_.lines();
    }

    // Clearing the font's records first keeps them from adding up when a test draws more than
    // once.
    Draws draw() {
        font_.drawn.clear();
        Kavo::Graphics g;
        spot_.draw(&g);
        return font_.drawn;
    }

    // Declared before spot_, which is given its address, so the font is destroyed after the spot.
    TestFont font_;
    TextSpot spot_;
};

TEST_F(TextSpotTest, Wrapping) {
    // At width 75, "one two" takes 70 pixels and fits, while the whole text would need 130, so
    // "three" moves to the next line.
    const struct {
        const wchar_t* text;
        int width;
        bool break_words;
        Lines lines;
    } cases[] = {
        {L"ab cd", 50, true, {L"ab cd"}},     // exactly the spot's width fits
        {L"ab cd", 49, true, {L"ab", L"cd"}}, // one pixel wider breaks at the blank, which is dropped
        {L"one two three", 75, true, {L"one two", L"three"}},
        {L"abcdefgh", 30, true, {L"abc", L"def", L"gh"}},  // cut where it stops fitting
        {L"abcdefgh xy", 30, false, {L"abcdefgh", L"xy"}}, // kept whole past the width
        {L"ab\n", 100, true, {L"ab"}},                     // a trailing line feed adds no line
        {L"ab\n\ncd", 100, true, {L"ab", L"", L"cd"}},
        {L"a", 5, true, {L"", L"a"}}, // one character wider than the spot
        {L"", 100, true, {}},
        {L"a\tb c", 30, true, {L"a\tb", L"c"}}, // a tab is not a blank
        // A path too long for a line breaks after a slash, not inside a folder's or the file's name.
        {L"save at dir/sub/file.game now", 100, true, {L"save at", L"dir/sub/", L"file.game", L"now"}},
        {L"/abcdef", 30, true, {L"/ab", L"cde", L"f"}}, // never a line of a lone slash
        {L"ab/cdef", 30, true, {L"ab/", L"cde", L"f"}},
        {L"abc/def", 30, true, {L"abc", L"/de", L"f"}}, // a slash that does not fit starts the next line
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrap(c.text, c.width, c.break_words), c.lines) << c.width;
}

// The doubled backslash puts a real backslash and a letter into the text. The spot turns them into
// a line feed or four blanks, and text() returns the converted form.
TEST_F(TextSpotTest, EscapesAndTheWholeTextVisible) {
    EXPECT_EQ(wrap(L"one\\ntwo", 100), (Lines{L"one", L"two"}));
    EXPECT_EQ(draw(), (Draws{"0,15 one 255", "0,39 two 255"}));
    spot_.set_text(L"a\\tb");
    EXPECT_EQ(spot_.text(), L"a    b");
}

TEST_F(TextSpotTest, TextSizeAndFit) {
    wrap(L"aaaa\nbb\ncc", 100);
    // The longest line gives the width, 4 * 10; the height is 3 * 20 for the lines plus 2 * 4
    // between them.
    EXPECT_EQ(spot_.text_dimensions(), Dimensions2<int>(40, 68));
    spot_.fit_to_text();
    EXPECT_EQ(spot_.dimensions(), Dimensions2<int>(40, 68));
}

TEST_F(TextSpotTest, ResizingRewraps) {
    EXPECT_EQ(wrap(L"ab cd", 50), (Lines{L"ab cd"}));
    // No set_text() follows, so the new width alone has to wrap the stored text again.
    spot_.set_dimensions({30, 100});
    EXPECT_EQ(spot_.lines(), (Lines{L"ab", L"cd"}));
}

TEST_F(TextSpotTest, RevealsWithAFadingEdge) {
    wrap(L"abcdefghij", 300);
    spot_.set_visible_chars(5);
    spot_.set_fading_chars(3, 0.5f);
    // The three characters after the visible five are drawn at half alpha, 127.5 cut to 127; "ij"
    // is left out.
    EXPECT_EQ(draw(), (Draws{"0,15 abcde 255", "50,15 fgh 127"}));

    spot_.set_visible_chars(0);
    spot_.set_fading_chars(0, 0.5f);
    EXPECT_TRUE(draw().empty());

    wrap(L"abc\ndefgh", 300);
    // The line feed is not counted: "abc" and "d" make the four, and the fading "ef" goes on in
    // the same line at x = 10.
    spot_.set_visible_chars(4);
    spot_.set_fading_chars(2, 0.5f);
    EXPECT_EQ(draw(), (Draws{"0,15 abc 255", "0,39 d 255", "10,39 ef 127"}));
}

TEST_F(TextSpotTest, TheHeadKeepsItsKerningWithTheRest) {
    wrap(L"AV", 300);
    spot_.set_visible_chars(1);
    spot_.set_fading_chars(1, 1.0f);
    // V starts at 7 instead of 10, so drawing the pair in two pieces must not lose the 3 pixels of
    // kerning.
    EXPECT_EQ(draw(), (Draws{"0,15 A 255", "7,15 V 255"}));
}

TEST_F(TextSpotTest, Alignment) {
    spot_.set_position({5, 0});
    wrap(L"aaaaaaaaaa\nbbbbbb", 200);
    // Centers the text as a block: the widest line is 100 of 200 pixels, so both lines start at 5
    // + 50.
    spot_.set_horizontal_center(1);
    EXPECT_EQ(draw(), (Draws{"55,15 aaaaaaaaaa 255", "55,39 bbbbbb 255"}));
    // Now the shorter line is centered within the block too: (100 - 60) / 2 moves it from 55 to
    // 75.
    spot_.set_line_align(1);
    EXPECT_EQ(draw(), (Draws{"55,15 aaaaaaaaaa 255", "75,39 bbbbbb 255"}));
    spot_.set_vertical_center(1);
    EXPECT_EQ(draw()[0], "55,43 aaaaaaaaaa 255"); // (100 - 44) / 2 lower
}

TEST_F(TextSpotTest, NothingWithoutFont) {
    spot_.set_font(nullptr);
    EXPECT_TRUE(wrap(L"abc", 100).empty());
    EXPECT_EQ(spot_.text_dimensions(), Dimensions2<int>(0, 0));
    EXPECT_TRUE(draw().empty());
}

TEST(OrientedStringTest, RendersOnceUntilASetterDropsThePicture) {
    TestFont font;
    OrientedString text;
    EXPECT_EQ(text.text_dimensions(), Dimensions2<int>(0, 0));
    text.set_font(&font);
    text.set_text(L"abc");
    EXPECT_EQ(text.text_dimensions(), Dimensions2<int>(50, 20));
    text.set_dimensions({50, 20});

    Kavo::MemoryImage dest;
    dest.Create(64, 64);
    Kavo::Graphics g(&dest);
    text.draw(&g);
    text.draw(&g);
    // The second draw reuses the first rendering, so the font is asked only once. The 30-pixel
    // text sits in the middle of the 50-pixel width, at x = 10.
    EXPECT_EQ(font.drawn, (Draws{"10,15 abc 255"}));
    text.set_angle(0.5f);
    text.draw(&g);
    text.set_color(Kavo::Color(1, 2, 3, 200));
    text.draw(&g);
    text.set_text(L"abc");
    text.draw(&g);
    // The second record still has alpha 255, so it comes from the change of angle. The new color
    // and the repeated, equal text together add just one more.
    EXPECT_EQ(font.drawn, (Draws{"10,15 abc 255", "10,15 abc 255", "10,15 abc 200"}));
}

} // namespace
