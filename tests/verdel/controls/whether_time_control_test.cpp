/*
 * Checks the dial that shows the time left in the day and the weather. The fixture supplies the
 * skin pictures, each of its own size, so a recorded draw call tells by its size which picture was
 * drawn and where. Setting the time turns the pointer and may play a tick, while setting the
 * weather only marks a change that the next draw turns into a picture. The tests therefore set the
 * day length and time first, then draw and compare the calls in order.
 */
#include "verdel/controls/whether_time_control.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"

namespace tarvo::verdel {
namespace {

using Calls = std::vector<std::string>;

const char* const weather_skin_xml = R"(<root>
  <game_screen><whether_time_ctrl position="10,10" dimensions="100,80"/></game_screen>
</root>)";

struct WhetherTimeControlTest : ::testing::Test {
    WhetherTimeControlTest() {
        const std::string dial = "root/whether_time_ctrl/";
        hud.skin.add_image(dial + "back", 90, 80, 0xFF202020u);
        hud.skin.add_image(dial + "fore", 90, 80, 0x40FFFFFFu);
        hud.skin.add_image(dial + "small_back", 40, 30, 0xFF303030u);
        hud.skin.add_image(dial + "small_fore", 30, 30, 0x40FFFFFFu);
        hud.skin.add_image(dial + "pointer", 6, 30, 0xFFFF0000u);
        hud.skin.add_image(dial + "normal", 20, 20, 0xFF0000FFu);
        hud.skin.add_image(dial + "sun", 24, 24, 0xFFFFFF00u);
        hud.skin.add_image(dial + "rain", 16, 16, 0xFF8080FFu);
        hud.install();
    }

    // Counts how often the tick was loaded so far. The count runs on through a test, so the
    // expected numbers are totals.
    int ticks() const {
        int count = 0;
        for (const std::string& name : hud.skin.app.sounds->loaded)
            count += name == "data\\sounds\\tick" ? 1 : 0;
        return count;
    }

    // Draws the whole dial onto a new target, so the calls of earlier draws do not mix in. A draw
    // also loads a pending weather picture.
    static Calls drawn(WhetherTimeControl& dial) {
        KavoTest::RecordingImage target(200, 100);
        Kavo::Graphics g(&target);
        dial.on_draw(g);
        return call_summaries(target);
    }

    HudEnvironment hud{weather_skin_xml};
    vexlo::Control field;
};

TEST_F(WhetherTimeControlTest, ThePointerTurnsOnceOverTheDay) {
    WhetherTimeControl dial(&field, "root/game_screen/whether_time_ctrl");
    EXPECT_EQ(dial.parent(), &field);
    EXPECT_EQ(dial.dimensions(), math::Dimensions2<int>(100, 80));
    // The fixture sets no angles; the control itself puts its default of a full turn into the
    // properties.
    EXPECT_EQ(HudEnvironment::language_value("root/controls/time", "max_angle"), "6.2831855");
    dial.set_day_length(120);
    const struct {
        float left, angle;
    } cases[] = {{120, 0}, {30, 1.5f * 3.14159265f}, {0, 6.2831855f}, {60, 3.14159274f}};
    // The angle grows with the part of the day that has passed: with 30 of 120 left, three
    // quarters are gone, which is 0.75 of a full turn or 1.5 pi.
    for (const auto& c : cases) {
        dial.set_time(c.left);
        EXPECT_FLOAT_EQ(dial.pointer_angle(), c.angle) << c.left;
    }

    // The angles and the pointer's place follow their properties.
    HudEnvironment::set_language("root/controls/time", "min_angle", "1");
    HudEnvironment::set_language("root/controls/time", "max_angle", "3");
    HudEnvironment::set_language("root/controls/time", "rotate_pos", "40; 5");
    HudEnvironment::set_language("root/controls/time", "rotate_center", "3; 25");
    // The time is set again so that the new range is applied: 1 + (3 - 1) * 0.75 = 2.5.
    dial.set_time(30);
    EXPECT_FLOAT_EQ(dial.pointer_angle(), 2.5f);
    KavoTest::RecordingImage target(200, 100);
    Kavo::Graphics g(&target);
    dial.draw_pointer(g);
    ASSERT_EQ(target.mCalls.size(), 1u);
    // Only the start of the call and its angle and centre are compared; the rest of the text is
    // left open.
    EXPECT_EQ(target.mCalls[0].rfind("BltRotated 40,5 (0,0,6,30)", 0), 0u) << target.mCalls[0];
    EXPECT_NE(target.mCalls[0].find(" a2.5 c3,25"), std::string::npos) << target.mCalls[0];
}

TEST_F(WhetherTimeControlTest, ADayWithoutLengthShowsTheMinimumAngle) {
    WhetherTimeControl dial(nullptr, "root/game_screen/whether_time_ctrl");
    for (float length : {0.0f, -5.0f}) {
        // A plain division would give infinity for a length of 0, and 1 + 3 / 5 = 1.6 turns for
        // -5. Both have to end at the minimum angle, which is 0 here.
        dial.set_day_length(length);
        dial.set_time(3);
        EXPECT_EQ(dial.pointer_angle(), 0.0f) << length;
        EXPECT_FALSE(std::isnan(dial.pointer_angle()));
    }
}

TEST_F(WhetherTimeControlTest, EachOfTheLastFiveSecondsTicksOnce) {
    WhetherTimeControl dial(nullptr, "root/game_screen/whether_time_ctrl");
    const struct {
        float left;
        int ticks;
    } steps[] = {{6.0f, 0},
                 {4.9f, 1},
                 {4.2f, 1},
                 {3.99f, 2},
                 {3.5f, 2},
                 // Second 0 was never ticked; below it the same second does not tick again.
                 {0.5f, 3},
                 {-0.5f, 3},
                 // The last tick second survives into the next day.
                 {120, 3},
                 {0.2f, 3},
                 {4.5f, 4}};
    // A tick sounds when the whole second differs from the last one ticked: 4.9 and 4.2 share
    // second 4, and 3.99 starts second 3. Jumping from 3.5 to 0.5 gives one tick, not one for each
    // second skipped. At -0.5 the whole second is still 0, and 4.5 ticks again because the last
    // one was 0.
    for (const auto& step : steps) {
        dial.set_time(step.left);
        EXPECT_EQ(ticks(), step.ticks) << step.left;
    }
}

TEST_F(WhetherTimeControlTest, TheWeatherPictureIsLoadedAtTheNextDrawAfterAChange) {
    WhetherTimeControl dial(nullptr, "root/game_screen/whether_time_ctrl");
    dial.set_day_length(100);
    dial.set_time(100);
    EXPECT_EQ(dial.weather_picture(), nullptr);
    // The order is back, pointer, weather, fore, so the fore covers the rest. The weather picture
    // is set against the right edge: 100 - 20 = 80.
    EXPECT_EQ(drawn(dial), (Calls{"Blt 0,0 (0,0,90,80)", "BltRotated 0,0 (0,0,6,30)", "Blt 80,0 (0,0,20,20)",
                                  "Blt 0,0 (0,0,90,80)"}));
    EXPECT_EQ(dial.weather_picture()->GetWidth(), 20);

    dial.set_weather(2);
    EXPECT_EQ(dial.weather(), 2);
    // The old picture is dropped at once, and the new one stays null until a draw.
    EXPECT_EQ(dial.weather_picture(), nullptr);
    drawn(dial);
    Kavo::Image* rain = dial.weather_picture();
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->GetWidth(), 16);
    dial.set_weather(2); // the same kind keeps its picture
    EXPECT_EQ(dial.weather_picture(), rain);

    dial.set_weather(3); // no such kind: no picture
    EXPECT_EQ(drawn(dial), (Calls{"Blt 0,0 (0,0,90,80)", "BltRotated 0,0 (0,0,6,30)", "Blt 0,0 (0,0,90,80)"}));
    EXPECT_EQ(dial.weather_picture(), nullptr);
}

TEST_F(WhetherTimeControlTest, SmallModeShowsOnlyTheWeatherAtTheRightEdge) {
    WhetherTimeControl dial(nullptr, "root/game_screen/whether_time_ctrl");
    dial.set_dimensions({100, 30});
    dial.set_small(true);
    dial.set_weather(1);
    // The small fore picture stands where the small back does.
    EXPECT_EQ(drawn(dial), (Calls{"Blt 60,0 (0,0,40,30)", "Blt 76,0 (0,0,24,24)", "Blt 60,0 (0,0,30,30)"}));
}

// Uses no fixture, because the fixture would add the very pictures that have to be absent.
TEST(WhetherTimeControlFailure, AMissingDialPictureFailsTheConstruction) {
    HudEnvironment bare{weather_skin_xml};
    bare.install();
    EXPECT_THROW(WhetherTimeControl(nullptr, "root/game_screen/whether_time_ctrl"), std::exception);
}

} // namespace
} // namespace tarvo::verdel
