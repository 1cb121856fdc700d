/*
 * Tests the profiler's call tree and the frame rate meter. A `ProfileSample` opens a node below
 * the innermost open sample and closes it when it goes out of scope, while the nodes and their
 * totals stay in a tree shared by the process. The profiler fixture therefore resets that tree
 * around each test. The meter tests install a manual clock and advance it frame by frame, so their
 * expected rates and frame lengths are exact.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tarvo/fps_meter.h"
#include "tarvo/profile_sample.h"

namespace {

using tarvo::ProfileNode;
using tarvo::ProfileSample;

// Nodes are found by the address of the name, not by its text, so a test must pass the same array
// to the sample and to find_child().
constexpr const char tick_name[] = "App_Impl_::tick()";
constexpr const char render_name[] = "create_screen_image";

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override { tarvo::reset_profiler(); }
    // The samples are locals of the test body and so are already closed when the tree is reset
    // here.
    void TearDown() override { tarvo::reset_profiler(); }
    static ProfileNode& root() { return tarvo::profile_root(); }
};

TEST_F(ProfilerTest, NestedSamplesBuildATreeAndCountCalls) {
    for (int frame = 0; frame < 3; ++frame) {
        ProfileSample tick(tick_name);
        EXPECT_EQ(ProfileSample::innermost(), &tick);
        {
            ProfileSample render(render_name);
            EXPECT_EQ(render.parent(), &tick);
            EXPECT_EQ(ProfileSample::innermost(), &render);
            // A node points to its open sample only while that sample runs; after the loop the
            // pointer is null again.
            EXPECT_EQ(render.node()->current, &render);
        }
        EXPECT_EQ(ProfileSample::innermost(), &tick);
    }
    EXPECT_EQ(ProfileSample::innermost(), nullptr);

    // Three frames reuse one node under the root, and its call count grows instead.
    ASSERT_EQ(root().children.size(), 1u);
    const ProfileNode* tick = root().find_child(tick_name);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->calls, 3u);
    EXPECT_EQ(tick->current, nullptr);
    const ProfileNode* render = tick->find_child(render_name);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->calls, 3u);
    EXPECT_EQ(root().find_child(render_name), nullptr);
    // The inner time lies within the outer one; equality is allowed because a short sample may
    // measure the same number of ticks.
    EXPECT_GE(tick->total_ticks, render->total_ticks);
}

// The first sample after the reset runs 100 calibration samples, booked below its own node. The
// second sample has no children, which shows that calibration is not repeated.
TEST_F(ProfilerTest, FirstSampleCalibratesUnderItsOwnNode) {
    { ProfileSample first(tick_name); }
    { ProfileSample second(render_name); }
    const ProfileNode* first = root().find_child(tick_name);
    ASSERT_NE(first, nullptr);
    const ProfileNode* calibration = first->find_child(tarvo::profile_calibration_name);
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->calls, 100u);
    EXPECT_EQ(first->children.size(), 1u);
    EXPECT_TRUE(root().find_child(render_name)->children.empty());
}

TEST_F(ProfilerTest, EqualTextsAtOtherAddressesAreOtherNodes) {
    // Two named arrays are distinct objects, whereas equal string literals may be merged into one
    // address.
    static const char a[] = "section";
    static const char b[] = "section";
    ASSERT_NE(static_cast<const void*>(a), static_cast<const void*>(b));
    { ProfileSample x(a); }
    { ProfileSample y(b); }
    { ProfileSample z(a); }
    ASSERT_NE(root().find_child(a), nullptr);
    ASSERT_NE(root().find_child(b), nullptr);
    EXPECT_NE(root().find_child(a), root().find_child(b));
    EXPECT_EQ(root().find_child(a)->calls, 2u);
    EXPECT_EQ(root().find_child(b)->calls, 1u);
}

TEST_F(ProfilerTest, RootSampleBooksUnderTheRootButNestsForClosing) {
    ProfileSample outer(tick_name);
    {
        // The second argument marks the node and the third books it under the root. The sample
        // still has `outer` as its parent, so closing it makes `outer` the innermost again.
        ProfileSample detached(render_name, false, true);
        EXPECT_EQ(detached.parent(), &outer);
        EXPECT_EQ(ProfileSample::innermost(), &detached);
        EXPECT_EQ(detached.node(), root().find_child(render_name));
    }
    EXPECT_EQ(ProfileSample::innermost(), &outer);
    EXPECT_EQ(outer.node()->find_child(render_name), nullptr);
}

TEST_F(ProfilerTest, MarksPropagateUpToTheFirstAlreadyFlaggedNode) {
    static const char leaf[] = "leaf";
    static const char middle[] = "middle";
    ProfileSample top(tick_name);
    {
        ProfileSample mid(middle);
        ProfileSample marked(leaf, true);
        EXPECT_TRUE(marked.node()->marked);
        // This flag speaks of nodes further down, so the marked leaf does not carry it while both
        // of its ancestors do.
        EXPECT_FALSE(marked.node()->has_marked_descendant);
        EXPECT_TRUE(mid.node()->has_marked_descendant);
        EXPECT_TRUE(top.node()->has_marked_descendant);
        EXPECT_FALSE(mid.node()->marked);
    }
}

TEST_F(ProfilerTest, RestartingAnActiveSampleAndStoppingTwiceChangeNothing) {
    ProfileSample sample(tick_name);
    // Starting a running sample is ignored: the call count stays at 1 and no second level is
    // opened.
    sample.start(false, false);
    EXPECT_EQ(sample.node()->calls, 1u);
    sample.stop();
    EXPECT_FALSE(sample.active());
    EXPECT_EQ(ProfileSample::innermost(), nullptr);
    const uint64_t total = sample.node()->total_ticks;
    sample.stop();
    EXPECT_EQ(sample.node()->total_ticks, total);
    EXPECT_EQ(ProfileSample::innermost(), nullptr);
}

class FpsMeterTest : public ::testing::Test {
protected:
    // Declared before `installed`, which refers to it, so the clock is built first and destroyed
    // last.
    platform::ManualClock clock{5000000000ull};
    platform::ScopedClock installed{clock};

    // One frame of `ms` milliseconds, as the application's tick counts it.
    void frame(tarvo::FpsMeter& meter, uint64_t ms) {
        // The stopwatch restarts after update(), so it still holds the whole frame while update()
        // runs; restarted first, it would show zero.
        clock.advance_ms(ms);
        meter.update();
        meter.frame_stopwatch().restart();
    }
};

TEST_F(FpsMeterTest, RateAppearsAfterHalfASecond) {
    tarvo::FpsMeter meter;
    for (int i = 0; i < 10; ++i)
        frame(meter, 50); // exactly half a second
    // Ten frames make 500 ms, which is not yet enough: the rate appears only once more than half a
    // second has passed. The eleventh frame gives 11 * 1000 / 550 = 20.
    EXPECT_EQ(meter.fps(), 0.0f);
    frame(meter, 50); // 11 frames in 550 ms
    EXPECT_FLOAT_EQ(meter.fps(), float(11 * 1000.0 / 550));

    // The count starts over: 30 frames of 20 ms.
    for (int i = 0; i < 30; ++i)
        frame(meter, 20);
    // The new count passes half a second at its 26th frame: 26 * 1000 / 520 = 50. The four frames
    // left over do not change the rate.
    EXPECT_FLOAT_EQ(meter.fps(), 50.0f);
}

TEST_F(FpsMeterTest, ShortestAndLongestFramesOverTwoSecondWindows) {
    tarvo::FpsMeter meter;
    constexpr uint64_t ticks_per_ms = 10000;
    frame(meter, 30);
    frame(meter, 10);
    frame(meter, 70);
    EXPECT_EQ(meter.shortest_frame_ticks(), 10 * ticks_per_ms);
    EXPECT_EQ(meter.longest_frame_ticks(), 70 * ticks_per_ms);
    frame(meter, 1900); // the window has passed: this frame starts a new one
    // The frames add up to 30 + 10 + 70 + 1900 = 2010 ms, just over two seconds, so the earlier 10
    // and 70 no longer count.
    EXPECT_EQ(meter.shortest_frame_ticks(), 1900 * ticks_per_ms);
    EXPECT_EQ(meter.longest_frame_ticks(), 1900 * ticks_per_ms);
    frame(meter, 40);
    EXPECT_EQ(meter.shortest_frame_ticks(), 40 * ticks_per_ms);
}

} // namespace
