/*
 * Checks a progress bar cut from stacked animation frames and drawn under a glass picture. The
 * fixture registers the picture files and sets the bar's properties. Each test then builds a spot
 * by name, and the drawing tests compare its calls on a recording image, in order, with the
 * expected source rectangles.
 */
#include "verdel/controls/progress_anim_spot.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"
#include "vexlo/support/drawn_pixels.h"

namespace tarvo::verdel {
namespace {

using Calls = std::vector<std::string>;

const std::string exp_path = "root/level_up/progresses/exp/progress";

// Four frames stacked vertically, each 40 x 20 of one colour.
std::vector<uint32_t> four_frames() {
    // Rows are stored top to bottom, so appending 40 x 20 pixels per colour puts the frames under
    // each other, the 0xFF444444 one last.
    std::vector<uint32_t> pixels;
    for (uint32_t colour : {0xFF110000u, 0xFF002200u, 0xFF000033u, 0xFF444444u})
        pixels.insert(pixels.end(), 40 * 20, colour);
    return pixels;
}

struct ProgressAnimSpotTest : ::testing::Test {
    ProgressAnimSpotTest() {
        hud.add_file("data/game/level_up/glass", 50, 12, 0x80FFFFFFu);
        hud.add_file("data/game/level_up/progress", 48, 10, 0xFFFFFFFFu);
        hud.add_file("data/bar", 40, 80, four_frames());
        hud.add_file("data/gain", 40, 80, 0xFF00FF00u);
        hud.install();
        HudEnvironment::set_language(exp_path, "image", "data/bar");
        HudEnvironment::set_language(exp_path, "image_next", "data/gain");
        // Cuts the 80-pixel-high pictures into frames of 80 / 4 = 20 pixels.
        HudEnvironment::set_language(exp_path, "rows", "4");
        HudEnvironment::set_language(exp_path, "anim_pos", "5; 6");
        HudEnvironment::set_language(exp_path, "position", "1; 2");
    }

    static Calls drawn(ProgressAnimSpot& spot) {
        KavoTest::RecordingImage target(200, 100);
        Kavo::Graphics g(&target);
        spot.draw(&g);
        return call_summaries(target);
    }

    HudEnvironment hud;
    vexlo::Control panel;
};

TEST_F(ProgressAnimSpotTest, TheBarIsTheLastFrameOfItsAnimation) {
    ProgressAnimSpot spot(panel, "exp");
    const Kavo::MemoryImage& bar = spot.bar_picture();
    ASSERT_EQ(bar.GetWidth(), 40);
    ASSERT_EQ(bar.GetHeight(), 20);
    // The cast is there to call GetBits on a const picture; the pixels are only read.
    const uint32_t* bits = const_cast<Kavo::MemoryImage&>(bar).GetBits();
    EXPECT_EQ(count_colour(std::vector<uint32_t>(bits, bits + 40 * 20), 0xFF444444u), 40 * 20) << std::hex << bits[0];
    EXPECT_EQ(spot.next_bar_picture().GetWidth(), 40);
    // Sized by the progress picture, through the properties.
    EXPECT_EQ(spot.dimensions(), math::Dimensions2<int>(48, 10));
    EXPECT_EQ(HudEnvironment::language_value(exp_path, "dimensions"), "48; 10");
    EXPECT_EQ(spot.position(), math::Point2<int>(1, 2));
    // The fixture sets no play_time, so this is a default that the spot stored itself.
    EXPECT_EQ(HudEnvironment::language_value(exp_path, "play_time"), "1");
}

TEST_F(ProgressAnimSpotTest, DrawsTheFilledPartTheGainAndTheGlass) {
    ProgressAnimSpot spot(panel, "exp");
    // The glass lies at the spot's position, while the bar lies at anim_pos as it stands: 5,6 is
    // not shifted by 1,2.
    const std::string glass = "Blt 1,2 (0,0,50,12)";
    const struct {
        float progress, next;
        Calls calls;
    } cases[] = {
        {0, 0, {glass}},
        {1, 1, {"BltF 5,6 (0,0,40,20)", glass}},
        {0.25f, 0.75f, {"BltF 5,6 (0,0,10,20)", "BltF 15,6 (10,0,20,20)", glass}},
        {0, 0.5f, {"BltF 5,6 (0,0,20,20)", glass}},
        // A next progress below the progress: no gain part.
        {0.5f, 0, {"BltF 5,6 (0,0,20,20)", glass}},
        // Parts stay inside their pictures.
        {1.5f, 2, {"BltF 5,6 (0,0,40,20)", glass}},
        {0.75f, 1.5f, {"BltF 5,6 (0,0,30,20)", "BltF 35,6 (30,0,10,20)", glass}},
    };
    // At 0.25 and 0.75 the filled part is 40 x 0.25 = 10 wide. The gain runs from 10 to 30 in its
    // own picture and is drawn at 5 + 10 = 15. Progress above 1 counts as 1, so 0.75 and 1.5 leave
    // a gain of 40 - 30 = 10 at 5 + 30 = 35.
    for (const auto& c : cases) {
        spot.set_progress(c.progress);
        spot.set_next_progress(c.next);
        EXPECT_EQ(drawn(spot), c.calls) << c.progress << " " << c.next;
    }
    spot.set_progress(0.5f);
    spot.set_next_progress(0.9f);
    // After the reset the next progress equals the progress, which leaves a gain of no width and
    // so no call for it.
    spot.reset_next_progress();
    EXPECT_EQ(spot.next_progress(), 0.5f);
    EXPECT_EQ(drawn(spot), (Calls{"BltF 5,6 (0,0,20,20)", glass}));
}

TEST_F(ProgressAnimSpotTest, WithoutPicturesOnlyWhatThereIsDraws) {
    // No bar pictures named: the bar stays empty, the glass still draws.
    ProgressAnimSpot skill(panel, "speed");
    EXPECT_EQ(skill.bar_picture().GetWidth(), 0);
    skill.set_progress(1);
    skill.set_next_progress(1);
    EXPECT_EQ(drawn(skill), (Calls{"Blt 0,0 (0,0,50,12)"}));

    // A rows count below 1 is taken as one frame.
    const std::string path = "root/level_up/progresses/odd/progress";
    HudEnvironment::set_language(path, "image", "data/gain");
    HudEnvironment::set_language(path, "rows", "0");
    ProgressAnimSpot odd(panel, "odd");
    // The full 80 pixels of the picture, undivided.
    EXPECT_EQ(odd.bar_picture().GetHeight(), 80);
}

} // namespace
} // namespace tarvo::verdel
