/*
 * Checks which background image a screen draws, how it gets its size, and when its resource group
 * is loaded and given back. The fixture writes a manifest whose group ids are the skin paths,
 * parses it with a real resource manager and then makes the skin again. A test constructs a
 * TraceScreen on one of those paths; picture() pushes it, runs a step so that the push takes
 * effect, and reads back the drawn pixels. The last test needs none of this and draws a
 * StaticFillRect straight through a widget manager.
 */
#include "vexlo/screens/screen_control.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/resources/resource_manager.h"
#include "support/raw_file.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_fill_rect.h"
#include "vexlo/screens/create_screen_image.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/screen_fixture.h"

namespace tarvo::vexlo {
namespace {

constexpr uint32_t red = 0xFFFF0000u;
constexpr uint32_t blue = 0xFF0000FFu;

// Images of one colour: files named "*red2*" are 2 x 2 red, "*blue4*" 4 x 4 blue, "*blue3x5*" 3 x 5 blue.
class ImageApp : public Kavo::KavoAppBase {
public:
    // Names match by substring, so the skin's "red2.png" and the manifest's bare "blue4" both find
    // an image. A name that matches nothing, such as the manifest's "nothing", gives null, which
    // is how a test gets a group whose load fails.
    Kavo::DDImage* GetImage(const std::string& name, bool commitBits, int32_t) override {
        const auto make = [&](int width, int height, uint32_t colour) {
            auto* image = new Kavo::DDImage(mDDInterface.get());
            const std::vector<uint32_t> bits(size_t(width * height), colour);
            image->SetBits(bits.data(), width, height, commitBits);
            return image;
        };
        if (name.find("red2") != std::string::npos)
            return make(2, 2, red);
        if (name.find("blue4") != std::string::npos)
            return make(4, 4, blue);
        if (name.find("blue3x5") != std::string::npos)
            return make(3, 5, blue);
        return nullptr;
    }
};

// "both" names an image besides the one in its manifest group, "plain" leaves the image to its
// group, and "sized" gives no dimensions either.
const char* const skin_xml = R"(<root>
  <both dimensions="4,4"><background-image path="red2.png"/></both>
  <plain dimensions="4,4"/>
  <sized/>
</root>)";

// The group id doubles as the skin path, and its one image takes that id with "/background" added:
// root/plain declares root/plain/background.
std::string group(const std::string& id, const std::string& image) {
    return "<Resources id=\"" + id + "\"><Image path=\"" + image + "\" id=\"" + id + "/background\"/></Resources>";
}

class ScreenControlTest : public ::testing::Test, public ScreenFixture {
protected:
    // The members are built before this body runs, so `installed` has already made a skin, but at
    // a time when the app did not have this resource manager. Hence the order here: the manager,
    // the manifest in the skin's folder, the parse, and then the skin once more.
    ScreenControlTest() {
        app.mResourceManager = std::make_unique<Kavo::ResourceManager>(&app);
        write_raw(installed.dir / "resources.xml", "<ResourceManifest>" + group("root/both", "blue4") +
                                                       group("root/plain", "blue4") + group("root/sized", "blue3x5") +
                                                       group("root/broken", "nothing") + "</ResourceManifest>");
        EXPECT_TRUE(app.mResourceManager->ParseResourcesFile(installed.dir / "resources.xml"));
        create_skin();
    }

    // The pixels of the screen's picture, row by row, without the lowest bit
    // of each channel (drawing onto transparent black may round it down).
    std::vector<uint32_t> picture(TraceScreen& screen) {
        // A push is only queued until step() runs an update. The screen is still on the stack when
        // the pixels are returned.
        system.push_screen(&screen);
        step();
        const std::unique_ptr<Kavo::MemoryImage> image = create_screen_image(screen);
        const uint32_t* bits = image->GetBits();
        // The length comes from the image itself, so a picture with the wrong number of pixels
        // fails the comparison too.
        std::vector<uint32_t> pixels(bits, bits + image->GetWidth() * image->GetHeight());
        for (uint32_t& pixel : pixels)
            pixel = rounded(pixel);
        return pixels;
    }
    // Applied to both sides of a comparison: 0xFF and 0xFE both become 0xFE, so red is compared as
    // 0xFEFE0000.
    static uint32_t rounded(uint32_t pixel) { return pixel & 0xFEFEFEFEu; }

    // Declared before `installed`, so the skin is destroyed while the app still exists.
    ImageApp app;
    InstalledSkin installed{skin_xml};
};

TEST_F(ScreenControlTest, BackgroundImageComesBeforeBackgroundAndIsStretched) {
    // The skin's image is 2 x 2 red and the group's is 4 x 4 blue. Sixteen red pixels show that
    // the skin's image wins and is stretched over the whole control.
    TraceScreen both(system, "both", trace, "root/both");
    EXPECT_EQ(picture(both), std::vector<uint32_t>(16, rounded(red)));
}

TEST_F(ScreenControlTest, ABackgroundOfTheControlsSizeIsDrawnAsItIs) {
    TraceScreen plain(system, "plain", trace, "root/plain");
    EXPECT_EQ(picture(plain), std::vector<uint32_t>(16, rounded(blue)));
}

TEST_F(ScreenControlTest, AControlWithoutSizeTakesTheBackgrounds) {
    TraceScreen sized(system, "sized", trace, "root/sized");
    // Read before any push: the constructor alone has to settle the size.
    EXPECT_EQ(sized.dimensions(), math::Dimensions2<int>(3, 5));
    // A hidden root is drawn into the picture all the same and stays hidden.
    sized.control().hide();
    EXPECT_EQ(picture(sized), std::vector<uint32_t>(15, rounded(blue)));
    EXPECT_FALSE(sized.control().is_visible());
}

TEST_F(ScreenControlTest, OnlyANamedSkinPathLoadsResources) {
    // The group is in the manifest and parses, but its image comes back null, so the constructor
    // throws.
    EXPECT_THROW(TraceScreen(system, "broken", trace, "root/broken"), std::runtime_error);
    TraceScreen unnamed(system, "unnamed", trace);
    EXPECT_FALSE(app.mResourceManager->IsGroupLoaded(""));
    EXPECT_EQ(unnamed.dimensions(), math::Dimensions2<int>(0, 0));
    EXPECT_EQ(static_cast<ScreenControl&>(unnamed.control()).background(), nullptr);
}

// A screen made while another of its path still lives (as a dialog opened again replaces the one
// it opened before) keeps its pictures when the older one goes; the last one gives the group back.
TEST_F(ScreenControlTest, AScreenGroupGoesWithItsLastScreen) {
    auto first = std::make_unique<TraceScreen>(system, "first", trace, "root/plain");
    {
        TraceScreen second(system, "second", trace, "root/plain");
        // Both screens count as users of one group, so destroying the first leaves one user and
        // the group stays loaded.
        EXPECT_EQ(skin()->resource_users("root/plain"), 2);
        first.reset();
        EXPECT_TRUE(app.mResourceManager->IsGroupLoaded("root/plain"));
        EXPECT_EQ(picture(second), std::vector<uint32_t>(16, rounded(blue)));
        // picture() left `second` on the stack; this takes it off while it still lives, before the
        // block destroys it.
        system.pop_screen();
        step();
    }
    EXPECT_FALSE(app.mResourceManager->IsGroupLoaded("root/plain"));
    EXPECT_EQ(skin()->resource_users("root/plain"), 0);
    // A failed load takes no use; a group loaded before any screen came is not the screens' to free.
    EXPECT_THROW(TraceScreen(system, "broken", trace, "root/broken"), std::runtime_error);
    EXPECT_EQ(skin()->resource_users("root/broken"), 0);
    ASSERT_TRUE(app.mResourceManager->LoadResources("root/sized"));
    { TraceScreen sized(system, "sized", trace, "root/sized"); }
    EXPECT_TRUE(app.mResourceManager->IsGroupLoaded("root/sized"));
}

TEST(StaticFillRectTest, FillsItsRectangleUnclippedInItsOwnCoordinates) {
    Kavo::MemoryImage target;
    target.Create(6, 1);
    target.Clear();
    Kavo::WidgetManager widgets(nullptr);
    StaticFillRect fill("");
    // The rectangle is offset by the control's position: it starts at 1 + 1 = 2 and covers pixels
    // 2 to 5. The control itself spans 1 to 4, so the green at pixel 5 shows that nothing is
    // clipped to it.
    fill.set_position({1, 0});
    fill.set_rect({1, 0, 4, 1});
    fill.set_color(Kavo::Color(0, 255, 0));
    EXPECT_EQ(fill.dimensions(), math::Dimensions2<int>(4, 1));
    widgets.AddWidget(fill.impl());
    Kavo::Graphics g(&target);
    widgets.DrawWidgetsTo(g);
    const uint32_t* bits = target.GetBits();
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 6),
              (std::vector<uint32_t>{0, 0, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}));
    // `fill` is declared after `widgets` and so dies first; it has to leave the manager before
    // that.
    widgets.RemoveWidget(fill.impl());
}

} // namespace
} // namespace tarvo::vexlo
