/*
 * Checks how the bouquet level control turns a running total of points into pictures and a
 * tooltip. The fixture registers picture files and settings for two stages and a completed state,
 * the tests push points into the level, and the control is then drawn onto a recording image or
 * asked for its tooltip. The level and the control share state: the control is built once per test
 * and must follow later changes of the level.
 */
#include "verdel/controls/auto_bouquet_level_control.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "vexlo/gui/text_tooltip.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"
#include "verdel/model/auto_bouquet_level.h"

namespace tarvo::verdel {
namespace {

using Calls = std::vector<std::string>;

const std::string level_path = "root/auto_bouquet_level/location_2";

const char* const strings_xml = R"(<root><tooltips auto_bouquet_0="Stage one. " auto_bouquet_1="Stage two. "
  auto_bouquet_2="All done." auto_bouquet_count_1="%count% point left" auto_bouquet_count_2="%count% points left"
  auto_bouquet_count_less="still %count% points"/></root>)";

struct AutoBouquetLevelControlTest : ::testing::Test {
    AutoBouquetLevelControlTest() {
        hud.skin.add_font("root/tooltip/font");
        // No two pictures have the same size, so the source rectangle in a recorded draw call is
        // enough to tell which one was drawn.
        const struct {
            const char* name;
            int width, height;
        } files[] = {{"data/ab/level0", 30, 30},  {"data/ab/bar0", 101, 8}, {"data/ab/frame0", 40, 12},
                     {"data/ab/level1", 32, 32},  {"data/ab/bar1", 60, 9},  {"data/ab/frame1", 44, 14},
                     {"data/ab/complete", 50, 50}};
        for (const auto& file : files)
            hud.add_file(file.name, file.width, file.height, 0xFFFFFFFFu);
        hud.install();
        HudEnvironment::set_common(level_path, "levels_array", "10; 20");
        for (const char* i : {"0", "1"}) {
            const std::string stage = level_path + "/level_" + i;
            HudEnvironment::set_common(stage, "level_image", std::string("data/ab/level") + i);
            HudEnvironment::set_common(stage, "progress_image", std::string("data/ab/bar") + i);
            HudEnvironment::set_common(stage, "frame", std::string("data/ab/frame") + i);
            // Both stages use the same positions, so between stages the expected calls differ in
            // their source sizes alone.
            HudEnvironment::set_common(stage, "level_image_pos", "1; 2");
            HudEnvironment::set_common(stage, "progress_image_pos", "3; 4");
            HudEnvironment::set_common(stage, "frame_pos", "5; 6");
        }
        HudEnvironment::set_common(level_path + "/complete", "image", "data/ab/complete");
        HudEnvironment::set_common(level_path + "/control", "position", "100; 50");
    }

    // Calls on_draw directly, so the recorded coordinates are relative to the control and do not
    // contain its position of 100, 50.
    static Calls drawn(AutoBouquetLevelControl& control) {
        KavoTest::RecordingImage target(200, 100);
        Kavo::Graphics g(&target);
        control.on_draw(g);
        return call_summaries(target);
    }

    // A missing tooltip and one of another type both make the cast yield null, and both read as
    // "(none)".
    static std::wstring tooltip_text(const AutoBouquetLevelControl& control) {
        auto tooltip = std::dynamic_pointer_cast<vexlo::TextTooltip>(control.tooltip());
        return tooltip ? tooltip->text() : L"(none)";
    }

    HudEnvironment hud{"<root/>", strings_xml};
    AutoBouquetLevel level{nullptr, "location_2"};
};

TEST_F(AutoBouquetLevelControlTest, ShowsTheStageAndABarGrowingFromTheLeft) {
    AutoBouquetLevelControl control(level);
    EXPECT_EQ(control.position(), math::Point2<int>(100, 50));
    EXPECT_EQ(control.progress_picture(0).dimensions(), math::Dimensions2<int>(101, 8));
    const struct {
        // Totals, not increments. The thresholds 10 and 20 add up: stage one covers 0 to 9, stage
        // two 10 to 29, and 30 is complete. At 25 the second bar stands at (25 - 10) / 20 = 0.75,
        // and 60 x 0.75 + 0.5 = 45.5 is cut to 45 columns. With no progress in a stage, at 0 and
        // at 10, no bar is drawn.
        int points;
        Calls calls;
    } cases[] = {
        {0, {"Blt 1,2 (0,0,30,30)", "Blt 5,6 (0,0,40,12)"}},
        // 101 x 0.5 + 0.5: 51 columns.
        {5, {"Blt 1,2 (0,0,30,30)", "Blt 3,4 (0,0,51,8)", "Blt 5,6 (0,0,40,12)"}},
        {10, {"Blt 1,2 (0,0,32,32)", "Blt 5,6 (0,0,44,14)"}},
        {25, {"Blt 1,2 (0,0,32,32)", "Blt 3,4 (0,0,45,9)", "Blt 5,6 (0,0,44,14)"}},
        {30, {"Blt 0,0 (0,0,50,50)"}},
    };
    int total = 0;
    for (const auto& c : cases) {
        level.add_points(c.points - total);
        total = c.points;
        EXPECT_EQ(drawn(control), c.calls) << c.points;
    }
}

TEST_F(AutoBouquetLevelControlTest, PicturePositionsFollowTheirProperties) {
    AutoBouquetLevelControl control(level);
    // Changed after the control was built, so the position must be taken from the live setting,
    // and for this stage alone.
    HudEnvironment::set_common(level_path + "/level_0", "frame_pos", "7; 8");
    EXPECT_EQ(control.frame(0).position(), math::Point2<int>(7, 8));
    EXPECT_EQ(control.frame(1).position(), math::Point2<int>(5, 6));
}

TEST_F(AutoBouquetLevelControlTest, TheTooltipCountsThePointsStillMissing) {
    AutoBouquetLevelControl control(level);
    EXPECT_EQ(tooltip_text(control), L"Stage one. still 10 points");
    const struct {
        int points;
        const wchar_t* text;
    } cases[] = {
        {9, L"Stage one. 1 point left"},
        {27, L"Stage two. 3 points left"},
        {25, L"Stage two. still 5 points"},
        {23, L"Stage two. still 7 points"},
        {30, L"All done."},
    };
    int total = 0;
    for (const auto& c : cases) {
        // The totals do not only rise: going from 27 to 25 passes -2, so the level has to accept
        // negative points. The number shown is what the current stage still lacks, for example 30
        // - 27 = 3.
        level.add_points(c.points - total);
        total = c.points;
        control.refresh();
        EXPECT_EQ(tooltip_text(control), c.text) << c.points;
    }
}

} // namespace
} // namespace tarvo::verdel
