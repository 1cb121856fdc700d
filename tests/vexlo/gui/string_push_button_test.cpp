/*
 * Tests a push button that builds its label pictures from skin elements for the normal, active and
 * disabled looks. The look comes from the button's own path or from a separate style path, and the
 * label from its own path or a label path, while the position stays with the button's own path.
 * Mouse events choose among the pictures, and the tests read the current picture's pixels after
 * each event. The button takes its size from the label in the normal font.
 */
#include "vexlo/gui/string_push_button.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "vexlo/resources/missing_texts.h"
#include "vexlo/support/button_events.h"
#include "vexlo/support/drawn_pixels.h"
#include "vexlo/support/skin_resources.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using math::Point2;

// The own element has a full look, shop has just a position and needs a style, and nofont is there
// to make construction fail.
const char* const skin_xml = R"(<root>
  <own position="10,10"><normal color="255,0,0"/><active color="0,255,0"/><disabled color="0,0,255"/></own>
  <style on_select_scale="0.5"><normal color="255,0,0"/><active color="0,255,0"/></style>
  <shop position="30,40"/>
  <nofont/>
</root>)";

// A label can be the element's text, as for own, or its label attribute, as for shop and buy.
const char* const strings_xml = R"(<root><own>abcdefghij</own><shop label="Shop"/>
  <labels><buy label="Buy"/></labels></root>)";

constexpr uint32_t red = 0xFFFF0000u;
constexpr uint32_t green = 0xFF00FF00u;
constexpr uint32_t blue = 0xFF0000FFu;

// Twice as wide as the fixed-width font.
struct WideFont : FixedWidthFont {
    // Both width methods are overridden together, so that a character counts 20 pixels whichever
    // of them is asked.
    int CharWidthKern(wchar_t, wchar_t) override { return 20; }
    int CharWidth(wchar_t) override { return 20; }
};

class StringPushButtonTest : public ::testing::Test, public ButtonEvents {
protected:
    StringPushButtonTest() {
        // Fonts are found by the element's path with /font or /active_font added. The style gets
        // no active font, so its active look differs in colour only.
        for (const char* id : {"root/own/font", "root/own/active_font", "root/style/font"})
            skin.add_font(id);
        skin.install();
    }

    static uint32_t pixel(Kavo::MemoryImage* picture, int x, int y) {
        return picture->GetBits()[size_t(y * picture->GetWidth() + x)];
    }

    SkinResources skin{skin_xml, strings_xml};
    Control root;
};

TEST_F(StringPushButtonTest, OwnPathLookAndPicturesPerState) {
    StringPushButton button(root, "root/own");
    EXPECT_TRUE(button.is_push_button());
    EXPECT_EQ(button.label(), L"abcdefghij");
    // Ten characters of 10 pixels. The skin gives this button a position but no size.
    EXPECT_EQ(button.dimensions(), Dimensions2<int>(100, 20));
    EXPECT_TRUE(same_colour(pixel(button.current_picture(), 50, 10), red));

    move(button, 20, 15);
    Kavo::MemoryImage* active = button.current_picture();
    EXPECT_TRUE(same_colour(pixel(active, 50, 10), green));
    // The active picture was rendered a single time, although it has been looked at since.
    EXPECT_EQ(skin.fonts["root/own/active_font"]->drawn.size(), 1u);

    // Pressed: the active look shrunk by 5 % about the centre, on a picture of the full size.
    press(button);
    Kavo::MemoryImage* pressed = button.current_picture();
    EXPECT_EQ(pressed->GetWidth(), 100);
    // 5 % of 100 is 5 pixels, so 2.5 are lost on either side: x 1 and x 98 are empty and the
    // middle stays green.
    EXPECT_EQ(pixel(pressed, 1, 10), 0u);
    EXPECT_TRUE(same_colour(pixel(pressed, 50, 10), green));
    EXPECT_EQ(pixel(pressed, 98, 10), 0u);

    release(button); // over the button
    // The very same picture comes back, so leaving the pressed state does not render it again.
    EXPECT_EQ(button.current_picture(), active);
    press(button);
    // The cursor leaves while the button is held, so the release has to end in the normal look.
    move(button, 500, 500);
    release(button); // after the cursor left
    EXPECT_TRUE(same_colour(pixel(button.current_picture(), 50, 10), red));

    // Disabled: the disabled picture, whatever hook ran last.
    move(button, 20, 15);
    button.disable();
    // Reads row 10, column 50 of what is drawn. The cursor is over the button, which would
    // otherwise show green.
    EXPECT_TRUE(same_colour(drawn_pixels(button, 100, 20)[10 * 100 + 50], blue));
}

TEST_F(StringPushButtonTest, ALabelWiderInTheActiveFontIsCutAtTheNormalWidth) {
    StringPushButton button(root);
    FixedWidthFont normal;
    WideFont wide;
    wide.paint = true;
    button.set_label(L"ab");
    EXPECT_EQ(button.current_picture(), nullptr); // no font yet
    button.set_font(&normal);
    button.set_active_font(&wide);
    button.set_active_color(Kavo::Color(0, 255, 0));
    // Measured in the normal font, 2 x 10. The wide font needs 40 but does not change the size,
    // which would make the button jump on hover.
    EXPECT_EQ(button.dimensions(), Dimensions2<int>(20, 20));
    button.set_position({0, 0});
    move(button, 5, 5);
    Kavo::MemoryImage* active = button.current_picture();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetWidth(), 20);
    // The last column is painted, so the wider label is cut at the edge and not squeezed or moved.
    EXPECT_TRUE(same_colour(pixel(active, 19, 10), green));

    // A new label while hovered shows the normal picture until the cursor leaves and comes back.
    button.set_label(L"abc");
    EXPECT_NE(button.current_picture(), nullptr);
    EXPECT_EQ(pixel(button.current_picture(), 5, 10), 0u); // the normal font paints nothing
    // A move within the button is no new entry, so the active picture does not come back yet.
    move(button, 5, 6);
    EXPECT_EQ(pixel(button.current_picture(), 5, 10), 0u);
    move(button, 500, 500);
    move(button, 5, 5);
    EXPECT_TRUE(same_colour(pixel(button.current_picture(), 5, 10), green));
}

TEST_F(StringPushButtonTest, StyleAndLabelPaths) {
    StringPushButton styled(root, "root/shop", "root/style");
    // The position is from the shop path, while the font that gives four characters their 40
    // pixels is from the style.
    EXPECT_EQ(styled.position(), Point2<int>(30, 40));
    EXPECT_EQ(styled.label(), L"Shop");
    EXPECT_EQ(styled.dimensions(), Dimensions2<int>(40, 20));

    StringPushButton labelled(root, "root/shop", "root/style", "root/labels/buy");
    // A label path wins over the label the button's own path has.
    EXPECT_EQ(labelled.label(), L"Buy");
    // Without a path of its own a button asks for no label its maker did not give.
    const size_t missing_before = missing_text_keys().size();
    // Looking up an empty path would add a key to the missing texts, which the count below would
    // show.
    StringPushButton unplaced(root, "", "root/style");
    EXPECT_EQ(unplaced.label(), L"");
    StringPushButton unplaced_labelled(root, "", "root/style", "root/labels/buy");
    EXPECT_EQ(unplaced_labelled.label(), L"Buy");
    EXPECT_EQ(missing_text_keys().size(), missing_before);
    // The style's press scale of one half.
    labelled.set_position({0, 0});
    move(labelled, 5, 5);
    press(labelled);
    // Three characters make 30 pixels. At one half they cover 7.5 to 22.5, so x 5 is empty and x
    // 15 is green.
    EXPECT_EQ(pixel(labelled.current_picture(), 5, 10), 0u);
    EXPECT_TRUE(same_colour(pixel(labelled.current_picture(), 15, 10), green));
}

TEST_F(StringPushButtonTest, AMissingFontFailsConstruction) {
    // The first case fails on the button's own path and the second on the style path. Both have to
    // name the same missing font.
    for (const auto& make : std::vector<std::function<void()>>{
             [this] { StringPushButton(root, "root/nofont"); },
             [this] { StringPushButton(root, "root/shop", "root/nofont"); }}) {
        try {
            make();
            // Reached only if the constructor did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& failure) {
            EXPECT_NE(std::string(failure.what()).find("Font resource not found: root/nofont/font"),
                      std::string::npos)
                << failure.what();
        }
    }
}

} // namespace
} // namespace tarvo::vexlo
