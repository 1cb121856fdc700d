/*
 * Checks animated and still image spots by drawing them into a small memory image and reading the
 * pixels back. Each frame of the test strip has its own shade of blue, so a pixel tells which
 * frame it came from. A spot gets its image, play time and loop flag, is started with play, and
 * then moves either by set_time, which jumps, or by update, which advances the time and reports
 * whether the spot was running. The fixture creates the skin before a test and destroys it
 * afterwards.
 */
#include "vexlo/gui/animation_spot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/exception.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/resources/skin.h"

using namespace tarvo::vexlo;
using tarvo::math::Dimensions2;
using tarvo::math::Point2;
using tarvo::math::Vector2;

namespace {

constexpr int frame_size = 4;
constexpr int frames = 10;

// A strip of ten 4 x 4 frames; every pixel of frame i is opaque with blue 20 (i + 1).
Kavo::MemoryImage make_strip() {
    Kavo::MemoryImage image;
    std::vector<uint32_t> bits(size_t(frame_size * frames * frame_size));
    // Rows follow one another, 40 pixels each. Column 13 lies in frame 13 / 4 = 3, so its blue is
    // 20 * 4 = 80.
    for (int y = 0; y < frame_size; ++y)
        for (int x = 0; x < frame_size * frames; ++x)
            bits[size_t(y * frame_size * frames + x)] = 0xFF000000u | uint32_t(20 * (x / frame_size + 1));
    image.SetBits(bits.data(), frame_size * frames, frame_size);
    // The bits alone do not divide the strip; the column count makes it ten frames of 4 pixels
    // instead of one picture 40 wide.
    image.mNumCols = frames;
    return image;
}

class AnimationSpotTest : public ::testing::Test {
protected:
    AnimationSpotTest() : strip_(make_strip()) {
        create_skin();
        dest_.Create(20, 20);
        dest_.Clear();
    }
    ~AnimationSpotTest() override { destroy_skin(); }

    // A spot over the strip with one second of play time.
    void start(AnimationSpot& spot, bool loop = false) {
        // The image has to come before play, because a spot without one refuses to start.
        spot.set_image(&strip_);
        spot.set_play_time(1.0f);
        spot.set_loop(loop);
        spot.play();
    }

    // 20 is the width of the target. Nothing checks the range, so x and y must both lie in 0 to
    // 19.
    uint32_t pixel(int x, int y) { return dest_.GetBits()[y * 20 + x]; }
    // Which frame (1-based) an opaque pixel came from, 0 where nothing was drawn. Blending scales
    // a colour by 255 / 256, so the blue steps of 20 are read to the nearest step.
    int shown(int x, int y) {
        const uint32_t p = pixel(x, y);
        if (p == 0)
            return 0;
        // Frame 4 has blue 80, which blending lowers to 79, and (79 + 10) / 20 gives 4 again. A
        // pixel that is not fully opaque gives -1.
        return (p >> 24) == 0xFF ? int(((p & 0xFF) + 10) / 20) : -1;
    }

    void draw(AnimationSpot& spot) {
        Kavo::Graphics g(&dest_);
        spot.draw(&g);
    }

    Kavo::MemoryImage strip_;
    Kavo::MemoryImage dest_;
};

TEST_F(AnimationSpotTest, FrameTimeFromPlayTime) {
    const struct {
        float play_time;
        int time_ms_for_frame_1;
    } cases[] = {{1.0f, 100}, {0.05f, 5}, {0.001f, 100}};
    for (const auto& c : cases) {
        AnimationSpot spot;
        spot.set_image(&strip_);
        spot.set_play_time(c.play_time);
        // One millisecond before the boundary the spot must still show frame 0, and on the
        // boundary frame 1, which pins the frame time from both sides.
        spot.set_time(float(c.time_ms_for_frame_1 - 1) / 1000.0f);
        EXPECT_EQ(spot.current_frame(), 0) << c.play_time;
        spot.set_time(float(c.time_ms_for_frame_1) / 1000.0f);
        EXPECT_EQ(spot.current_frame(), 1) << c.play_time;
    }
}

TEST_F(AnimationSpotTest, SetImageSizesTheSpotToOneFrame) {
    AnimationSpot spot;
    spot.set_image(&strip_);
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(frame_size, frame_size));
    EXPECT_EQ(spot.frame_count(), frames);
    EXPECT_EQ(spot.source_rect(), Kavo::Rect(0, 0, 0, 0)) << "no frame before a time is set";
    spot.set_time(0.25f);
    EXPECT_EQ(spot.current_frame(), 0) << "no play time: frame time 0 keeps frame 0";
    EXPECT_EQ(spot.source_rect(), Kavo::Rect(0, 0, 4, 4));
}

TEST_F(AnimationSpotTest, LastFrameIsClampedAndANonLoopingPassFinishes) {
    AnimationSpot spot;
    start(spot);
    spot.set_time(0.999f);
    EXPECT_EQ(spot.current_frame(), 9);
    // Frame 9 starts at column 9 * 4 = 36 of the strip.
    EXPECT_EQ(spot.source_rect(), Kavo::Rect(36, 0, 4, 4));
    // At 100 ms a frame, 1.0 s would be frame 10, which the strip does not have, so the index
    // stays at 9.
    spot.set_time(1.0f);
    EXPECT_EQ(spot.current_frame(), 9);

    spot.set_time(0.99f);
    // 0.99 + 0.02 passes the play time of 1. The step that ends the pass still answers true; only
    // the next update, on a finished spot, answers false.
    EXPECT_TRUE(spot.update(0.02f));
    EXPECT_FALSE(spot.is_playing());
    EXPECT_TRUE(spot.is_finished());
    EXPECT_EQ(spot.time(), 0.0f);
    EXPECT_EQ(spot.current_frame(), 0);
    EXPECT_FALSE(spot.update(0.5f));

    draw(spot);
    EXPECT_EQ(shown(0, 0), 0) << "a finished spot is hidden by default";
    spot.set_hide_when_finished(false);
    draw(spot);
    EXPECT_EQ(shown(0, 0), 1) << "drawn with its first frame";
}

TEST_F(AnimationSpotTest, LoopsRestartAtTheirEnd) {
    AnimationSpot forward;
    start(forward, true);
    forward.set_time(0.95f);
    // The time would reach 1.25, but the 0.25 beyond the end is dropped and the loop restarts at
    // exactly 0.
    forward.update(0.3f);
    EXPECT_EQ(forward.time(), 0.0f);
    EXPECT_TRUE(forward.is_playing());

    AnimationSpot backward;
    start(backward, true);
    // Direction 1 runs the time downwards. 0.05 - 0.3 falls below 0, so the loop restarts at the
    // full play time, whose frame index is clamped to 9.
    backward.set_direction(1);
    backward.set_time(0.05f);
    backward.update(0.3f);
    EXPECT_EQ(backward.time(), 1.0f);
    EXPECT_EQ(backward.current_frame(), 9);

    AnimationSpot once_back;
    start(once_back);
    once_back.set_direction(1);
    once_back.set_time(0.05f);
    EXPECT_TRUE(once_back.update(0.1f));
    EXPECT_TRUE(once_back.is_finished());

    AnimationSpot sideways;
    start(sideways);
    // The setter takes the unknown direction without complaint; the exception comes with the first
    // update.
    sideways.set_direction(2);
    EXPECT_THROW(sideways.update(0.01f), tarvo::Exception);
}

TEST_F(AnimationSpotTest, PauseFreezesTimeButKeepsDrawing) {
    AnimationSpot spot;
    start(spot);
    spot.set_time(0.3f);
    spot.pause();
    EXPECT_FALSE(spot.is_playing());
    EXPECT_FALSE(spot.update(0.2f));
    EXPECT_EQ(spot.time(), 0.3f);
    draw(spot);
    // 0.3 s is frame index 3, and shown counts from 1, hence 4.
    EXPECT_EQ(shown(0, 0), 4);
    spot.resume();
    // Time goes on from the held 0.3 s to 0.4 s, which is frame 4; the 0.2 s offered during the
    // pause is lost.
    EXPECT_TRUE(spot.update(0.1f));
    EXPECT_EQ(spot.current_frame(), 4);
}

TEST_F(AnimationSpotTest, IdleOrImagelessSpotsAreNotDrawnOrPlayed) {
    AnimationSpot spot;
    spot.play();
    EXPECT_FALSE(spot.is_playing());
    // The refused play is not remembered: giving the spot an image later does not start it.
    spot.set_image(&strip_);
    draw(spot);
    EXPECT_EQ(shown(0, 0), 0);
}

TEST_F(AnimationSpotTest, AlphaIsClampedAndPrecisePositionKeepsFractions) {
    AnimationSpot spot;
    spot.set_alpha(1.5f);
    EXPECT_EQ(spot.alpha(), 1.0f);
    spot.set_alpha(-2.0f);
    EXPECT_EQ(spot.alpha(), 0.0f);

    spot.set_precise_position({10.75f, 3.25f});
    // The whole-number position drops the fraction, 10.75 to 10, and does not round it.
    EXPECT_EQ(spot.position(), Point2<int>(10, 3));
    EXPECT_EQ(spot.precise_position(), Vector2<float>(10.75f, 3.25f));
    // Setting a whole position also replaces the precise one, so the earlier .75 and .25 are gone.
    spot.set_position({10, 3});
    EXPECT_EQ(spot.precise_position(), Vector2<float>(10.0f, 3.0f));
}

TEST_F(AnimationSpotTest, CloneCopiesSettingsButNotPlaceOrState) {
    AnimationSpot spot;
    start(spot, true);
    spot.set_additive();
    spot.set_hide_when_finished(false);
    spot.set_angle(0.5f);
    spot.set_scale(2.0f);
    spot.set_alpha(0.25f);
    spot.set_direction(1);
    spot.set_position({7, 8});
    // 9 x 9 differs from the 4 x 4 that set_image derives, so the clone must copy the size and not
    // work it out from the image again.
    spot.set_dimensions({9, 9});
    spot.set_time(0.5f);

    const std::unique_ptr<AnimationSpot> copy = spot.clone();
    EXPECT_FALSE(copy->is_playing());
    EXPECT_FALSE(copy->is_finished());
    EXPECT_EQ(copy->time(), 0.0f);
    EXPECT_EQ(copy->position(), Point2<int>(0, 0));
    // The clone holds the same image pointer, not a second set of pixels.
    EXPECT_EQ(copy->image(), &strip_);
    EXPECT_EQ(copy->play_time(), 1.0f);
    EXPECT_TRUE(copy->is_loop());
    EXPECT_TRUE(copy->is_additive());
    EXPECT_EQ(copy->angle(), 0.5f);
    EXPECT_EQ(copy->scale(), 2.0f);
    EXPECT_EQ(copy->alpha(), 0.25f);
    EXPECT_EQ(copy->direction(), 1);
    EXPECT_EQ(copy->dimensions(), Dimensions2<int>(9, 9));
    copy->play();
    copy->set_hide_when_finished(true);
    copy->stop();
    // No pixel is checked here; the draw only has to complete for a stopped clone.
    draw(*copy);
}

TEST_F(AnimationSpotTest, TwoDimensionalDrawRules) {
    AnimationSpot spot;
    start(spot);
    spot.set_position({2, 2});
    spot.set_angle(1.0f);
    // The 4 x 4 frame at (2, 2) covers pixels 2 to 5 both ways, so (5, 5) is its last pixel and
    // (6, 6) is outside.
    draw(spot);
    EXPECT_EQ(shown(2, 2), 1) << "the angle is ignored";
    EXPECT_EQ(shown(5, 5), 1);
    EXPECT_EQ(shown(6, 6), 0);

    dest_.Clear();
    spot.set_angle(0);
    // The frame's centre is at (4, 4), so at half size it covers only pixels 3 and 4 both ways.
    spot.set_scale(0.5f);
    draw(spot);
    EXPECT_EQ(shown(2, 2), 0);
    EXPECT_EQ(shown(3, 3), 1) << "half size about the frame's centre";
    EXPECT_EQ(shown(4, 4), 1);
    EXPECT_EQ(shown(5, 5), 0);

    dest_.Clear();
    spot.set_scale(1);
    spot.set_alpha(0.5f);
    draw(spot);
    // The raw pixel is read because shown gives just -1 for a translucent one.
    const uint32_t half = pixel(2, 2);
    EXPECT_NE(half, 0u);
    EXPECT_LT(half >> 24, 0xC0u) << "half transparent";

    // The alpha is still 0.5 here: scaling and translucency each work alone, but together they
    // make the draw throw.
    spot.set_scale(0.5f);
    EXPECT_THROW(draw(spot), tarvo::Exception);
}

TEST_F(AnimationSpotTest, ImageSpotCutsOrStretches) {
    ImageSpot spot;
    spot.set_image(&strip_);
    EXPECT_EQ(spot.image_dimensions(), Dimensions2<int>(40, 4));
    spot.set_position({1, 1});
    // From (1, 1) the spot reaches column 6 and could reach row 10, but the image has only 4 rows
    // and ends at row 4. Column 6 shows strip column 5, which belongs to the second frame.
    spot.set_dimensions({6, 10});
    {
        Kavo::Graphics g(&dest_);
        spot.draw(&g);
    }
    EXPECT_EQ(shown(1, 1), 1);
    EXPECT_EQ(shown(6, 4), 2);
    EXPECT_EQ(shown(7, 4), 0) << "cut to the spot's width";
    EXPECT_EQ(shown(6, 5), 0) << "never stretched to the spot's height";

    dest_.Clear();
    Kavo::MemoryImage small;
    // The blue 0xC8 is 200, so shown reads these pixels as 10.
    const uint32_t bits[4] = {0xFF0000C8u, 0xFF0000C8u, 0xFF0000C8u, 0xFF0000C8u};
    small.SetBits(bits, 2, 2);
    spot.set_image(&small);
    spot.set_dimensions({2, 2});
    // The 2 x 2 image grows to 4 x 4 from its top left corner and covers pixels 1 to 4, unlike the
    // animated spot, which scales about its centre.
    spot.set_scale(2.0f);
    {
        Kavo::Graphics g(&dest_);
        spot.draw(&g);
    }
    EXPECT_EQ(shown(1, 1), 10);
    EXPECT_EQ(shown(4, 4), 10);
    EXPECT_EQ(shown(5, 5), 0);
}

} // namespace

// A pest walking in over the window's edge: only its part inside the window,
// or inside the drawing's clip, is drawn, and nothing beyond.
TEST_F(AnimationSpotTest, ASpotOverTheEdgeOrTheClipDrawsOnlyItsPartInside) {
    struct Case {
        Point2<int> at;
        Kavo::Rect clip;
        Point2<int> inside;  // a pixel the frame covers
        Point2<int> outside; // a pixel of the frame's square that is cut off (or -1: none checked)
    };
    // A frame at x = -2 covers columns -2 to 1, so column 1 is the last one visible. In the clip
    // row the frame covers columns 4 to 7 and the clip ends after column 5. The frame at x = -10
    // lies wholly outside, so column 0 must stay empty.
    const Case cases[] = {
        {{-2, 5}, {0, 0, 20, 20}, {1, 5}, {-1, -1}},
        {{5, -3}, {0, 0, 20, 20}, {5, 0}, {-1, -1}},
        {{18, 18}, {0, 0, 20, 20}, {19, 19}, {-1, -1}},
        {{4, 4}, {0, 0, 6, 20}, {5, 4}, {6, 4}},
        {{-10, 4}, {0, 0, 20, 20}, {-1, -1}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        dest_.Clear();
        AnimationSpot spot;
        start(spot);
        spot.set_position(c.at);
        Kavo::Graphics g(&dest_);
        g.ClipRect(c.clip);
        spot.draw(&g);
        // A negative x means there is nothing to check, and the test also keeps pixel from reading
        // outside the target.
        if (c.inside.x() >= 0)
            EXPECT_EQ(shown(c.inside.x(), c.inside.y()), 1);
        if (c.outside.x() >= 0)
            EXPECT_EQ(shown(c.outside.x(), c.outside.y()), 0);
    }
}
