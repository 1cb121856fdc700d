// The town's quest givers: where they take clicks, how they fade and what
// they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "verdel/model/cursor_manager.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/world_fixture.h"

using namespace tarvo::verdel;
using tarvo::vexlo::AcceptResult;
using tarvo::vexlo::ProcessResult;

namespace {

// Takes the select presses that reach it and records whether another control took them first.
class PressRecorder : public tarvo::vexlo::Control {
public:
    // One entry per press, in order. True means that a control above had already taken the press
    // before it came here.
    std::vector<bool> taken_before;

    // Only select presses are accepted, so mouse moves leave no entry.
    AcceptResult accepts_event(const tarvo::vexlo::events::Event& event) override {
        return AcceptResult(dynamic_cast<const tarvo::vexlo::SelectPressEvent*>(&event) != nullptr);
    }
    ProcessResult process_event(const tarvo::vexlo::events::Event& event) override {
        taken_before.push_back(event.taker() != nullptr);
        return ProcessResult(true);
    }
};

struct QuestGivers : WorldFixture {
    QuestGivers() {
        // A figure whose left column is almost opaque: the rest of it is fully opaque.
        std::vector<uint32_t> pixels(20 * 40, figure_colour);
        // Column 0 of each 20-pixel row gets alpha 0xFE, one short of opaque. With the figure at
        // 400, 400, a click at x = 400 hits that column and one at x = 410 hits a fully opaque
        // pixel.
        for (int y = 0; y < 40; ++y)
            pixels[size_t(y) * 20] = 0xFE00C000u;
        add_picture("data/game/towns/quests/edged", 20, 40, pixels);
        const std::string path = "root/locations/location_1/quest_holders/";
        managers.set_common(path + "tester", "image", "edged");
        managers.set_common(path + "tester", "position", "400; 400");
        // This giver names a picture that is not registered, so its size can come only from the
        // dimensions property.
        managers.set_common(path + "nobody", "image", "no_such_picture");
        managers.set_common(path + "nobody", "position", "400; 400");
        managers.set_common(path + "nobody", "dimensions", "30; 30");
    }

    // A figure of the town over a recorder that covers the window.
    TownScreen::QuestHolderControl& figure(const std::string& giver) {
        TownScreen& screen = town_screen ? *town_screen : enter_town();
        recorder.set_dimensions({800, 600});
        // The recorder is added before the figure and so lies below it: a press reaches the figure
        // first, and the recorder then sees whether it was taken.
        screen.control().add_child(recorder);
        tester = std::make_shared<TownScreen::QuestHolderControl>(
            screen, "location_1", giver, [this](const std::string& name) { talked.push_back(name); });
        screen.control().add_child(*tester);
        return *tester;
    }
    static uint32_t green(uint32_t pixel) { return (pixel >> 8) & 0xFFu; }
    uint32_t pixel_at(int x, int y) {
        // Starts from opaque black on every call, so earlier translucent drawing cannot add up and
        // a spot where nothing is drawn reads 0xFF000000.
        std::fill_n(frame.GetBits(), 800 * 600, 0xFF000000u);
        // The pixels were written directly, so the image has to be told before it is drawn again.
        frame.BitsChanged();
        draw_frame();
        return frame.GetBits()[size_t(y) * 800 + size_t(x)];
    }

    PressRecorder recorder;
    std::shared_ptr<TownScreen::QuestHolderControl> tester;
    std::vector<std::string> talked;
};

TEST_F(QuestGivers, OnlyFullyOpaquePixelsOfAFullyShownFigureTalk) {
    TownScreen::QuestHolderControl& giver = figure("tester");
    EXPECT_EQ(giver.position(), tarvo::math::Point2<int>(400, 400));
    EXPECT_EQ(giver.dimensions(), tarvo::math::Dimensions2<int>(20, 40)) << "the picture's size";
    EXPECT_EQ(common_value("root/locations/location_1/quest_holders/tester", "dimensions"), "20; 40");

    // A pixel just short of opaque: no talk, and the press goes on to the control below.
    click(400, 420);
    EXPECT_TRUE(talked.empty());
    ASSERT_EQ(recorder.taken_before.size(), 1u);
    EXPECT_FALSE(recorder.taken_before.back());

    move_mouse(410, 420);
    EXPECT_EQ(app->cursor_manager().cursor_kind(), cursor_talk);
    move_mouse(700, 100);
    EXPECT_EQ(app->cursor_manager().cursor_kind(), cursor_normal) << "the town's input handler";

    click(410, 420);
    EXPECT_EQ(talked, std::vector<std::string>{"tester"});
    EXPECT_TRUE(recorder.taken_before.back()) << "the figure took the press";

    // Fading (whichever way) it takes nothing and is drawn translucent.
    giver.fade_out();
    EXPECT_EQ(giver.tooltip(), nullptr);
    // The alpha changes by the amount passed: 1 - 0.5 = 0.5, and the green falls from 0xC0 to
    // about 0x60.
    giver.update_fade(0.5f);
    EXPECT_FLOAT_EQ(giver.alpha(), 0.5f);
    EXPECT_NEAR(int(green(pixel_at(410, 420))), 0x60, 2) << "half of the figure's green over black";
    click(410, 420);
    giver.fade_in();
    EXPECT_NE(giver.tooltip(), nullptr);
    // Alpha is now 0.5 + 0.25 = 0.75. The figure is coming back but is still not fully shown, so
    // this click also passes through to the recorder.
    giver.update_fade(0.25f);
    click(410, 420);
    EXPECT_EQ(talked.size(), 1u);
    EXPECT_FALSE(recorder.taken_before.back());
    // 0.75 + 1.0 would be 1.75, but the alpha stops at 1. From here on the figure talks again.
    giver.update_fade(1.0f);
    EXPECT_FLOAT_EQ(giver.alpha(), 1.0f) << "held at 1";
    EXPECT_NEAR(int(green(pixel_at(410, 420))), 0xC0, 1);
    click(410, 420);
    EXPECT_EQ(talked.size(), 2u);
}

TEST_F(QuestGivers, AGiverWithoutAPictureIsNeitherDrawnNorClickable) {
    TownScreen::QuestHolderControl& giver = figure("nobody");
    EXPECT_EQ(giver.picture(), nullptr);
    EXPECT_EQ(giver.dimensions(), tarvo::math::Dimensions2<int>(30, 30)) << "its properties' size";
    EXPECT_EQ(pixel_at(410, 410), 0xFF000000u);
    // The point lies inside the 30 by 30 area that starts at 400, 400, so it is the lack of a
    // picture, and not the position, that lets the press through.
    click(410, 410);
    EXPECT_TRUE(talked.empty());
    EXPECT_FALSE(recorder.taken_before.back());

    // Likewise a portrait: it keeps the size of its properties.
    InMemoryPropertyManagers::set(managers.language(), "root/town_screen/large_quest_holder", "dimensions", "70; 90");
    // The portrait is not added to the screen and gets an empty callback. It is only asked whether
    // it would accept a press.
    TownScreen::LargeQuestHolderControl portrait(*town_screen, "nobody", {});
    EXPECT_EQ(portrait.picture(), nullptr);
    EXPECT_EQ(portrait.dimensions(), tarvo::math::Dimensions2<int>(70, 90));
    EXPECT_FALSE(portrait.accepts_event(tarvo::vexlo::SelectPressEvent(screens().input())).value());
}

TEST_F(QuestGivers, APortraitTakesItsPictureSizeAndFadesToFullBeforeItTalks) {
    InMemoryPropertyManagers::set(managers.language(), "root/town_screen/large_quest_holder", "position", "20; 180");
    enter_town();
    // Hides the town's own portrait, so that the pixel and the clicks below concern only the one
    // made here.
    town_screen->large_holder()->hide();
    TownScreen::LargeQuestHolderControl portrait(*town_screen, "anna",
                                                 [this](const std::string& name) { talked.push_back(name); });
    town_screen->control().add_child(portrait);
    EXPECT_EQ(portrait.position(), tarvo::math::Point2<int>(20, 180));
    EXPECT_EQ(portrait.dimensions(), tarvo::math::Dimensions2<int>(50, 80));
    // Values below zero are held at 0, so the fade-in that follows starts from 0 and not from -3.
    portrait.set_alpha(-3.0f);
    EXPECT_FLOAT_EQ(portrait.alpha(), 0.0f);
    EXPECT_EQ(pixel_at(40, 200), 0xFF000000u) << "nothing drawn at alpha 0";
    portrait.fade_in();
    // At 0.999 the portrait is almost opaque but still takes no click. The next 0.1 carries it
    // past 1, where it is held and counts as fully shown.
    portrait.update_fade(0.999f);
    EXPECT_FALSE(portrait.fully_shown());
    click(40, 200);
    EXPECT_TRUE(talked.empty());
    portrait.update_fade(0.1f);
    EXPECT_TRUE(portrait.fully_shown());
    click(40, 200);
    EXPECT_EQ(talked, std::vector<std::string>{"anna"});
    // The alpha is still full at this point, so fully_shown depends on visibility as well.
    portrait.hide();
    EXPECT_FALSE(portrait.fully_shown()) << "hidden";
}

} // namespace
