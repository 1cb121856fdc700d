/*
 * Tests a button whose label is rendered into one picture per state. A button gathers its size,
 * style, fonts, colours and sounds from the skin, from language properties at its own path and
 * from a style set, and a label or style change renders the pictures again. The fixture supplies
 * painting fonts and a complete style, and the tests then build buttons, feed them input events
 * and read pixels, font records and loaded sounds. Property sets are shared by path, so what one
 * button writes is seen by a later button on the same path.
 */
#include "vexlo/gui/string_button.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/string_button_font_loader.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/properties/rectangle_property_holder.h"
#include "support/raw_file.h"
#include "vexlo/support/fixed_width_font.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/test_screen_root.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::vexlo {
namespace {

using math::Dimensions2;
using Strings = std::vector<std::string>;

// Only plain names its style in the skin. The centred and backed buttons get theirs from
// properties the fixture puts, and nostyle has none, so it shows the defaults.
const char* const string_button_skin_xml = R"(<root>
  <plain position="5,5" dimensions="100,40" button_style="styles/plain"/>
  <centred position="5,5" dimensions="100,40"/>
  <backed position="5,5" dimensions="100,40"/>
  <nostyle position="5,5" dimensions="100,40"/>
</root>)";

constexpr uint32_t kRedPixel = 0xFFFF0000u;
constexpr uint32_t green = 0xFF00FF00u;
constexpr uint32_t kBluePixel = 0xFF0000FFu;

// Fonts a test hands in by id, in place of the skin's.
class TableFontLoader : public StringButtonFontLoader {
public:
    // The map holds bare pointers, so the fonts a test hands in have to outlive the button that
    // uses them.
    explicit TableFontLoader(std::map<std::string, Kavo::Font*> fonts) : fonts_(std::move(fonts)) {}
    void load_normal_font(const std::string& id) override { button()->set_normal_font(find(id)); }
    void load_active_font(const std::string& id) override { button()->set_active_font(find(id)); }
    void load_disabled_font(const std::string& id) override { button()->set_disabled_font(find(id)); }

private:
    // An unknown id gives null and no error, which leaves it to the button to fall back on another
    // font.
    Kavo::Font* find(const std::string& id) {
        const auto it = fonts_.find(id);
        return it == fonts_.end() ? nullptr : it->second;
    }
    std::map<std::string, Kavo::Font*> fonts_;
};

class StringButtonTest : public ::testing::Test {
protected:
    StringButtonTest() {
        set_data_folder("");
        write_raw(installed.dir / "resources.xml", R"(<ResourceManifest><Resources id="fonts">
            <Font id="FONT_N" path="n.txt"/><Font id="FONT_A" path="a.txt"/><Font id="FONT_D" path="d.txt"/>
            </Resources></ResourceManifest>)");
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        for (const char* id : {"FONT_N", "FONT_A", "FONT_D"}) {
            auto* font = new FixedWidthFont;
            font->paint = true;
            // Kept as a bare pointer so that a test can read which strings each state's font drew.
            fonts[id] = font;
            app.supply_font(id, font);
        }
        app.add_picture("back.png", 40, 30, 0xFF808080u);
        create_skin();
        style("styles/plain", {{"normal_font", "FONT_N"},
                               {"active_font", "FONT_A"},
                               {"disabled_font", "FONT_D"},
                               {"normal_color", "255; 0; 0"},
                               {"active_color", "0; 255; 0"},
                               {"disabled_color", "0; 0; 255"},
                               {"on_select_scale", "0.5"},
                               {"sound_path", "b/%state%"}});
        // Alignment is given as a property here; without it the label is left-aligned and sets the
        // button's size.
        put("root/centred", "align", "center");
        put("root/centred", "button_style", "styles/plain");
        put("root/backed", "back_image", "back.png");
        put("root/backed", "button_style", "styles/plain");
    }
    ~StringButtonTest() override { set_data_folder("data/"); }

    properties::PropertyManager& language() { return *language_property_manager(); }
    // Adds a value to the set at a path and makes the set if it is not there yet.
    void put(const std::string& path, const std::string& name, const std::string& value) {
        properties::Properties* set = language().find_properties(path);
        if (!set)
            set = language().create_properties(path);
        set->add(std::make_shared<properties::Property>(name, value));
    }
    void style(const std::string& path, const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values)
            put(path, name, value);
    }
    // Builds a button under the shared root and then sets its label, so the label replaces
    // whatever text the path gave at construction.
    std::unique_ptr<StringButton> make(const std::string& path, const std::wstring& text) {
        auto button = std::make_unique<StringButton>(root, path);
        button->set_label(text);
        return button;
    }
    // The button drawn into a fresh 200 x 100 picture.
    static std::vector<uint32_t> draw(StringButton& button) { return drawn_pixels(button, 200, 100); }
    // The row length of 200 has to match the width that draw uses.
    static uint32_t at(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[size_t(y) * 200 + size_t(x)];
    }

    GuiTestApp app;
    InstalledSkin installed{string_button_skin_xml};
    std::map<std::string, FixedWidthFont*> fonts;
    Control root;
    Input input;
};

TEST_F(StringButtonTest, LeftAlignedLabelSizesTheButtonAndItsProperty) {
    auto button = make("root/plain", L"abc"); // 30 x 20 with the fixed-width font
    // The label's size replaces the 100 x 40 from the skin.
    EXPECT_EQ(button->dimensions(), Dimensions2<int>(30, 20));
    EXPECT_EQ(button->property_holder().dimensions(), Dimensions2<int>(30, 20));
    EXPECT_EQ(button->label(), L"abc");
    // Two lines: as wide as the wider, two line heights and the gap.
    button->set_label(L"abcd\\nab");
    // The break is written as a backslash and an n, two characters, not as a newline. Four
    // characters give 40, and 20 + 4 + 20 gives 44.
    EXPECT_EQ(button->dimensions(), Dimensions2<int>(40, 44));

    // A back image larger than the label gives its size where it is larger.
    auto backed = make("root/backed", L"abcde");
    // Width and height are chosen separately: 50 from the label, which is wider than 40, and 30
    // from the picture, which is higher than 20.
    EXPECT_EQ(backed->dimensions(), Dimensions2<int>(50, 30));

    // With the size property disabled the property keeps its value.
    auto quiet = std::make_unique<StringButton>(root, "root/plain");
    quiet->disable_size_property();
    quiet->set_label(L"a");
    EXPECT_EQ(quiet->dimensions(), Dimensions2<int>(10, 20));
    // This is the size the first button left in the set both share, since they use the same path.
    EXPECT_EQ(quiet->property_holder().dimensions(), Dimensions2<int>(40, 44));
}

TEST_F(StringButtonTest, CentredLabelKeepsTheSizeAndCentresItsLines) {
    auto button = make("root/centred", L"abc");
    // A centred label needs a fixed frame to be centred in, so the skin's size stays.
    EXPECT_EQ(button->dimensions(), Dimensions2<int>(100, 40));
    fonts["FONT_N"]->drawn.clear();
    button->relayout();
    // (100 - 30) / 2 = 35. The record was cleared just before, so this also shows that relayout
    // renders the normal picture once.
    EXPECT_EQ(fonts["FONT_N"]->drawn, Strings{"35,15 abc 255"});
}

TEST_F(StringButtonTest, StateImagesFollowTheStatesInTheirFontsAndColours) {
    auto button = make("root/plain", L"ab");
    EXPECT_TRUE(same_colour(at(draw(*button), 5, 5), kRedPixel));
    // The cursor is moved before the event is made, and 10,10 lies on the button, which covers 5,5
    // to 25,25.
    input.set_cursor_position({10, 10});
    PositionEvent over(input, {0, 0});
    button->process_event(over);
    EXPECT_TRUE(same_colour(at(draw(*button), 5, 5), green));
    // The active picture was rendered once and then reused by the draw.
    EXPECT_EQ(fonts["FONT_A"]->drawn.size(), 1u);

    // Pressed: the active look at half its size about the centre.
    SelectPressEvent press(input);
    button->process_event(press);
    const std::vector<uint32_t> pressed = draw(*button);
    // The 20 x 20 picture at scale 0.5 covers 5 to 15 on both axes, so 1 and 16 fall outside it
    // and the centre at 10 stays green.
    EXPECT_EQ(at(pressed, 1, 1), 0u);
    EXPECT_TRUE(same_colour(at(pressed, 10, 10), green));
    EXPECT_EQ(at(pressed, 16, 16), 0u);

    // Disabled draws the disabled image even while hovered.
    SelectReleaseEvent release(input);
    button->process_event(release);
    button->disable();
    // Disabling does not end the hover, so the choice of picture has to look at the disabled state
    // first.
    EXPECT_TRUE(button->is_activated());
    EXPECT_TRUE(same_colour(at(draw(*button), 5, 5), kBluePixel));
    // Each state's name takes the place of %state% in the style's sound path, and slashes become
    // backslashes. Disabling adds no sound.
    EXPECT_EQ(app.sounds->loaded, (Strings{"b\\activated", "b\\selected", "b\\deselected"}));
}

TEST_F(StringButtonTest, ChangingAStyleValueRendersAgainOnTheNextDraw) {
    auto button = make("root/plain", L"ab");
    EXPECT_TRUE(same_colour(at(draw(*button), 5, 5), kRedPixel));
    // The style's values reach the button through its own set.
    properties::Property* colour = language().find_properties("root/plain")->find_property("normal_color");
    // The fixture put this value under styles/plain, yet it is found under the button's own path.
    ASSERT_NE(colour, nullptr);
    colour->set_value("0; 0; 255");
    EXPECT_TRUE(same_colour(at(draw(*button), 5, 5), kBluePixel));
}

TEST_F(StringButtonTest, EmptyLabels) {
    // Left-aligned: the spot shrinks to nothing, no image is made, not even the back image is drawn.
    auto left = make("root/backed", L"");
    // The spot has no area, so there is no picture for any state and the draw ends before the back
    // image.
    EXPECT_EQ(left->current_image(), nullptr);
    EXPECT_EQ(at(draw(*left), 0, 0), 0u);

    // Centred: transparent images of the button's size over the back image.
    put("root/backed", "align", "center");
    auto centred = make("root/backed", L"");
    ASSERT_NE(centred->current_image(), nullptr);
    // The width comes from the skin, as a centred button does not shrink to its label.
    EXPECT_EQ(centred->current_image()->GetWidth(), 100);
    EXPECT_TRUE(same_colour(at(draw(*centred), 0, 0), 0xFF808080u));
}

TEST_F(StringButtonTest, BackOffsetAndAngleOfTheLabel) {
    put("root/plain", "back_offset", "7; 3");
    auto button = make("root/plain", L"a");
    const std::vector<uint32_t> pixels = draw(*button);
    EXPECT_EQ(at(pixels, 6, 3), 0u);
    // The offset of 7,3 moves the label's first pixel there, so x 6 stays empty.
    EXPECT_TRUE(same_colour(at(pixels, 7, 3), kRedPixel));
    // A half turn about the offset takes the label's lower part away from under it.
    language().find_properties("root/plain")->find_property("angle")->set_value("3.14159265");
    // Before the turn the 10 x 20 label covered 7,3 to 16,22, which includes the point 8,20
    // checked next.
    const std::vector<uint32_t> turned = draw(*button);
    EXPECT_EQ(at(turned, 8, 20), 0u);
    // Part of the label is still inside the picture, so the empty point comes from the turn and
    // not from a label that was lost.
    EXPECT_NE(count_colour(turned, kRedPixel), 0);
}

TEST_F(StringButtonTest, WithoutAStyleTheDefaultsHold) {
    // No fonts: nothing is rendered or drawn; the default sound pattern plays.
    auto button = make("root/nostyle", L"abc");
    EXPECT_EQ(button->current_image(), nullptr);
    // Without a font the label cannot be measured, so the size from the skin stays.
    EXPECT_EQ(button->dimensions(), Dimensions2<int>(100, 40));
    // The pattern is kept with its placeholder, which is filled in when a state's sound is played.
    EXPECT_EQ(button->sound(), "data/sounds/buttons/simple_button_%state%");
    button->play_state_sound("activated");
    EXPECT_EQ(app.sounds->loaded, Strings{"data\\sounds\\buttons\\simple_button_activated"});
}

TEST_F(StringButtonTest, AGivenStyleAndFontLoader) {
    FixedWidthFont mine;
    // The font is declared before the loader and the button, so it outlives both.
    auto loader = std::make_shared<TableFontLoader>(std::map<std::string, Kavo::Font*>{{"FONT_N", &mine}});
    StringButton button({root, "root/nostyle", "styles/plain", loader});
    // The button makes itself known to the loader, which needs it to hand the fonts over.
    EXPECT_EQ(loader->button(), &button);
    button.set_label(L"ab");
    EXPECT_EQ(mine.drawn.size(), 3u); // normal, and in place of the missing active and disabled fonts
    // The style names the same id, FONT_N, but a given loader takes the place of the skin's fonts.
    EXPECT_EQ(fonts["FONT_N"]->drawn.size(), 0u);
    EXPECT_EQ(button.sound(), "b/%state%");
}

TEST_F(StringButtonTest, TheLabelComesFromTheStrings) {
    write_raw(installed.dir / "strings.xml", R"(<root><plain label="Go"/></root>)");
    // The fixture has already created a skin without these strings, so it has to be created again
    // to read them.
    create_skin();
    StringButton button(root, "root/plain");
    EXPECT_EQ(button.label(), L"Go");
    EXPECT_EQ(button.dimensions(), Dimensions2<int>(20, 20));
}

TEST_F(StringButtonTest, TheEditorFrameShowsOnlyOnTheTopScreen) {
    ShownScreen shown;
    StringButton button(shown.root, "root/plain");
    // The screen is not up yet, and a button alone does not make its frame visible.
    EXPECT_FALSE(button.property_holder().is_shown());
    shown.show();
    EXPECT_TRUE(button.property_holder().is_shown());
    shown.root.set_position({3, 4});
    // The button's 5,5 plus the root's new 3,4. The frame follows when a parent moves, not just
    // the button.
    EXPECT_EQ(button.property_holder().screen_position(), math::Point2<int>(8, 9));
    button.hide();
    EXPECT_FALSE(button.property_holder().is_shown());
}

} // namespace
} // namespace tarvo::vexlo
