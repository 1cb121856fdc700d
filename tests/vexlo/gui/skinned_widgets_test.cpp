/*
 * Checks edit boxes and slide bars that take their geometry, colours and images from a skin path.
 * The fixture registers pictures, loads them as resources and then creates the skin, in that
 * order, before a test builds its widgets under a shared parent. Input is fed by calling the
 * widgets' own key, mouse and update methods, and the results are read from their public fields
 * and handlers.
 */
#include <exception>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/widgets/widget.h"
#include "support/raw_file.h"
#include "vexlo/gui/edit_box.h"
#include "vexlo/gui/slidebar.h"
#include "vexlo/support/fixed_width_font.h"
#include "vexlo/support/gui_test_app.h"
#include "vexlo/support/installed_skin.h"

namespace tarvo::vexlo {
namespace {

// The nodes differ on purpose: "edit" and "slider" have images in the fixture's manifest, while
// "plain" and "bare" have none and so take the other paths.
const char* const skinned_widgets_skin_xml = R"(<root>
  <edit position="5,6" dimensions="100,20">
    <background color="1,2,3"/><border color="4,5,6"/><text color="7,8,9"/>
  </edit>
  <plain dimensions="100,20"><background color="1,2,3"/><border color="4,5,6"/><hilite color="9,9,9"/></plain>
  <slider position="3,4" dimensions="110,10"/>
  <bare dimensions="110,10"/>
</root>)";

class SkinnedWidgetsTest : public ::testing::Test {
protected:
    SkinnedWidgetsTest() {
        set_data_folder("");
        app.add_picture("box.png", 100, 20, 0xFF808080u);
        app.add_picture("thumb.png", 10, 10, 0xFFFFFFFFu);
        // Image ids are built from the widget's skin path: the path itself for an edit box
        // background, and the path with "/thumb" for a slide bar.
        write_raw(installed.dir / "resources.xml", R"(<ResourceManifest><Resources id="images">
            <Image path="box.png" id="root/edit"/><Image path="thumb.png" id="root/slider/thumb"/>
            </Resources></ResourceManifest>)");
        app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml");
        app.mResourceManager->LoadResources("images");
        create_skin();
    }
    // The data folder is a global setting, so it is put back for the tests that run afterwards.
    ~SkinnedWidgetsTest() override { set_data_folder("data/"); }

    // Alpha counts too: a transparent black and an opaque black must not pass as the same colour.
    static bool same(const Kavo::Color& a, const Kavo::Color& b) {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
    }

    GuiTestApp app;
    InstalledSkin installed{skinned_widgets_skin_xml};
    Kavo::Widget parent;
};

TEST_F(SkinnedWidgetsTest, IdsCountPerClassAndWrappersJoinTheirParent) {
    EditBox first(parent, "root/plain");
    Slidebar slider(parent, "root/slider");
    EditBox second(parent, "root/plain");
    // The slide bar built in between does not use up an edit box id. Differences are compared
    // because the absolute values depend on what ran before.
    EXPECT_EQ(second.mId - first.mId, 1);
    // Counters are per class and never reused: every slide bar before this one took the ids below.
    Slidebar another(parent, "root/slider");
    EXPECT_EQ(another.mId - slider.mId, 1);
    EXPECT_EQ(parent.mWidgets.size(), 4u);
    EXPECT_EQ(slider.mX, 3);
    EXPECT_EQ(slider.mWidth, 110);
    {
        EditBox gone(parent, "root/plain");
        EXPECT_EQ(parent.mWidgets.size(), 5u);
    }
    // Destroying a wrapper takes it out of the parent's list, so no dangling pointer stays behind.
    EXPECT_EQ(parent.mWidgets.size(), 4u);
}

TEST_F(SkinnedWidgetsTest, ABackgroundImageKeepsTheFillAndOutlineTransparent) {
    const Kavo::Color clear(0, 0, 0, 0);
    EditBox imaged(parent, "root/edit");
    EXPECT_NE(imaged.impl().background, nullptr);
    // Indexes 0 to 3 are the background, border, text and highlight. The skin gives this node a
    // background and a border colour as well, but the image overrides both; the text colour is
    // kept.
    EXPECT_TRUE(same(imaged.GetColor(0), clear));
    EXPECT_TRUE(same(imaged.GetColor(1), clear));
    EXPECT_TRUE(same(imaged.GetColor(2), Kavo::Color(7, 8, 9, 255)));
    EXPECT_EQ(imaged.mX, 5);
    EXPECT_EQ(imaged.mY, 6);

    EditBox plain(parent, "root/plain");
    EXPECT_EQ(plain.impl().background, nullptr);
    EXPECT_TRUE(same(plain.GetColor(0), Kavo::Color(1, 2, 3, 255)));
    EXPECT_TRUE(same(plain.GetColor(1), Kavo::Color(4, 5, 6, 255)));
    EXPECT_TRUE(same(plain.GetColor(3), Kavo::Color(9, 9, 9, 255)));
}

TEST_F(SkinnedWidgetsTest, ChangesReachTheHandlerOncePerUpdate) {
    EditBox box(parent, "root/plain");
    int changes = 0;
    box.set_on_change([&] { ++changes; });
    FixedWidthFont font;
    box.set_font(&font);
    box.KeyChar(L'a');
    box.KeyChar(L'b');
    box.KeyChar(L'c');
    // Typing only marks the text as changed; the handler runs from Update(), so three keys give
    // one call. An update with nothing new gives none, and text set from code counts as a change
    // like typing does.
    box.Update();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.text(), L"abc");
    box.Update();
    EXPECT_EQ(changes, 1);
    box.set_text(L"xyz");
    box.Update();
    EXPECT_EQ(changes, 2);
}

TEST_F(SkinnedWidgetsTest, SlidebarPercentsAreClampedAndTruncated) {
    Slidebar slider(parent, "root/slider");
    std::vector<int> reported;
    slider.set_on_change([&](int percent) { reported.push_back(percent); });
    slider.set_value_percent(150);
    EXPECT_EQ(slider.mVal, 1.0);
    EXPECT_EQ(slider.value_percent(), 100);
    // 99.9 percent is cut to 99, not rounded to 100. Values set from code, clamped or not, do not
    // reach the handler.
    slider.SetValue(0.999);
    EXPECT_EQ(slider.value_percent(), 99);
    EXPECT_TRUE(reported.empty());

    // A 110-pixel track with a 10-pixel thumb: 100 pixels of room.
    slider.set_value_percent(0);
    // The press takes the thumb 5 pixels from its left edge, so dragging to 55 puts that edge at
    // 50 of the 100 pixels: 50 percent. The press alone changes no value and reports nothing.
    slider.MouseDownButton(5, 5, 1, 1);
    slider.MouseDrag(55, 5);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], 50);
}

TEST_F(SkinnedWidgetsTest, ASlidebarWithoutAThumbFailsToBuild) {
    try {
        Slidebar slider(parent, "root/bare");
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Image resource not found: root/bare/thumb"), std::string::npos);
    }
    // The constructor threw, so no destructor of the finished slide bar runs; the parent must
    // still not list the half-built widget.
    EXPECT_TRUE(parent.mWidgets.empty());
}

} // namespace
} // namespace tarvo::vexlo
