#include "vexlo/screens/logo_fader_screen.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "platform/window_messages.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/support/screen_fixture.h"

namespace tarvo::vexlo {
namespace {

// Records the opacity of every draw.
class CountingLogo : public LogoFaderObject {
public:
    explicit CountingLogo(std::vector<float>& opacities, bool still = false)
        : opacities_(opacities), still_(still) {}
    void draw(Kavo::Graphics&, float opacity) override { opacities_.push_back(opacity); }
    bool still() const override { return still_; }

private:
    std::vector<float>& opacities_;
    bool still_;
};

class LogoFaderScreenTest : public ::testing::Test, public ScreenFixture {
protected:
    LogoFaderScreenTest() { screen.set_on_finish([this] { ++finished; }); }

    void add_logos(int count) {
        for (int i = 0; i < count; ++i)
            screen.add_logo(std::make_shared<CountingLogo>(opacities));
    }
    void show() {
        system.push_screen(&screen);
        step();
    }
    // One step and one drawn frame.
    void frame() {
        step();
        draw_frame();
    }
    // Frames until the phase differs from `phase`; how many.
    int frames_in(int phase) {
        int count = 0;
        while (screen.phase() == phase && count < 1000) {
            frame();
            ++count;
        }
        return count;
    }

    LogoFaderScreen screen{system};
    std::vector<float> opacities;
    int finished = 0;
};

TEST_F(LogoFaderScreenTest, EachPhaseTakesItsCountedStepsAndTheLastLogoFinishes) {
    add_logos(2);
    system.push_screen(&screen);
    EXPECT_EQ(screen.phase(), 0);
    EXPECT_EQ(frames_in(0), 1);
    EXPECT_EQ(screen.phase(), 1);
    EXPECT_EQ(frames_in(1) + 1, 63);
    EXPECT_EQ(frames_in(2), 63);
    // Steps that draw nothing do not count.
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(screen.phase(), 3);
    EXPECT_EQ(frames_in(3), 63);
    EXPECT_EQ(screen.phase(), 1);
    EXPECT_EQ(opacities.size(), size_t(189 - 1));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(frames_in(1) + frames_in(2) + frames_in(3), 189);
    EXPECT_EQ(screen.phase(), 0);
    EXPECT_EQ(finished, 1);
    for (float opacity : opacities) {
        EXPECT_GT(opacity, 0.0f);
        EXPECT_LE(opacity, 1.0f);
    }
    // The screen stays until its owner takes it: every step calls the handler again.
    step();
    EXPECT_EQ(finished, 2);
}

TEST_F(LogoFaderScreenTest, AStillLogoAsksForNoNewFrameWhileItsOpacityStays) {
    screen.add_logo(std::make_shared<CountingLogo>(opacities, true));
    system.push_screen(&screen);
    Control_Impl_& root = *screen.control().impl();
    // Per phase at the start of a step: the steps, and those that marked the screen for a new frame.
    std::vector<int> steps(4), marked(4);
    for (int count = 0; finished == 0 && count < 1000; ++count) {
        const int phase = screen.phase();
        root.mDirty = false;
        step();
        ++steps[phase];
        marked[phase] += root.mDirty ? 1 : 0;
        draw_frame();
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 62, 63, 63})) << "the phases take their steps as before";
    EXPECT_EQ(marked, (std::vector<int>{1, 62, 0, 63}));
}

// A demo's replay draws at other moments than its recording: there the logos run by the steps alone.
TEST_F(LogoFaderScreenTest, WhileADemoPlaysThePhasesChangeWithoutDrawnFrames) {
    Kavo::KavoAppBase app;
    app.mPlayingDemo = true;
    add_logos(1);
    system.push_screen(&screen);
    int steps = 0;
    while (finished == 0 && steps < 1000) {
        step();
        ++steps;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(steps, 3 * 63) << "63 steps per phase, the first one starting the fade-in";
    EXPECT_TRUE(opacities.empty()) << "nothing was drawn";
}

TEST_F(LogoFaderScreenTest, WithoutLogosTheFirstActiveStepFinishes) {
    show();
    EXPECT_EQ(finished, 1);
}

TEST_F(LogoFaderScreenTest, AClickDuringTheFirstFadeInFinishesAtOnce) {
    add_logos(2);
    show();
    frame();
    EXPECT_EQ(screen.phase(), 1);
    send(platform::WM_LBUTTONDOWN, 0, point(400, 300));
    // The cancel finishes, then the same step's calculation finds no logos and finishes again.
    step();
    EXPECT_EQ(finished, 2);
    const size_t drawn = opacities.size();
    draw_frame();
    EXPECT_EQ(opacities.size(), drawn);
    step();
    EXPECT_EQ(finished, 3);
}

TEST_F(LogoFaderScreenTest, AFadeTimeOfZeroShowsAtFullOpacityWithoutFading) {
    screen.set_fade_time(0);
    add_logos(1);
    show();
    int frames = 0;
    while (finished == 0 && frames < 1000) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 65);
    EXPECT_EQ(opacities.size(), 64u);
    for (float opacity : opacities)
        EXPECT_EQ(opacity, 1.0f);
}

} // namespace
} // namespace tarvo::vexlo

namespace tarvo::vexlo {
namespace {

// The movie plays nothing here: only the black cover, the less of it the higher the opacity.
TEST(FlashLogoFaderObject, TheBlackCoverFadesWithTheOpacity) {
    set_screen_dimensions({8, 8});
    FlashLogoFaderObject logo("movie.swf");
    for (const auto& [opacity, alpha] : {std::pair{0.0f, 255u}, {0.5f, 128u}, {1.0f, 0u}}) {
        Kavo::MemoryImage target;
        target.Create(8, 8);
        target.Clear();
        {
            Kavo::Graphics g(&target);
            logo.draw(g, opacity);
        }
        EXPECT_NEAR(double(target.GetBits()[0] >> 24), double(alpha), 1.0) << opacity;
        EXPECT_EQ(target.GetBits()[0] & 0xFFFFFFu, 0u);
    }
    set_screen_dimensions({0, 0});
}

} // namespace
} // namespace tarvo::vexlo
