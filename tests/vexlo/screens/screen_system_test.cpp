/*
 * Pins down the order in which a screen stack calls its hooks. Pushes and pops are only queued;
 * update() carries them out, and the system and its screens write each hook call into one shared
 * trace. The fixture's step() runs a single update and returns exactly the calls that update made,
 * while a test that reads `trace` before stepping sees what the queuing itself called. The later
 * tests destroy screens that are stacked or still queued and check what becomes of their entries
 * and requests.
 */
#include "vexlo/screens/screen_system.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarvo::screens {
namespace {

using Trace = std::vector<std::string>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The hooks only record, so the stack's own bookkeeping in ScreenSystem is what the tests observe.
class RecordingSystem : public ScreenSystem {
public:
    explicit RecordingSystem(Trace& trace) : trace_(trace) {}

protected:
    void add_screen(Screen*) override { trace_.push_back("system add"); }
    void add_modal_screen(Screen*) override { trace_.push_back("system add modal"); }
    void remove_top_screen() override { trace_.push_back("system remove"); }

private:
    Trace& trace_;
};

class RecordingScreen : public Screen {
public:
    RecordingScreen(ScreenSystem& system, std::string name, Trace& trace)
        : Screen(system), name_(std::move(name)), trace_(trace) {}
    // Lets a test call back into the system from inside on_activate. It runs after "activate" is
    // recorded, so whatever it causes comes later in the trace.
    std::function<void()> when_activated;

protected:
    void on_activate() override {
        record("activate");
        if (when_activated)
            when_activated();
    }
    void on_deactivate() override { record("deactivate"); }
    void on_show() override { record("show"); }
    void on_hide() override { record("hide"); }
    void on_request() override { record("request"); }
    void on_requests_queued() override { record("queued"); }
    void on_calculate() override { record("calculate"); }

private:
    void record(const char* what) { trace_.push_back(name_ + " " + what); }
    std::string name_;
    Trace& trace_;
};

// Member order matters: the screens hold references to `system` and `trace`, and being declared
// last they are destroyed first.
class ScreenSystemTest : public ::testing::Test {
protected:
    Trace trace;
    RecordingSystem system{trace};
    std::unique_ptr<RecordingScreen> a = std::make_unique<RecordingScreen>(system, "A", trace);
    std::unique_ptr<RecordingScreen> b = std::make_unique<RecordingScreen>(system, "B", trace);
    std::unique_ptr<RecordingScreen> c = std::make_unique<RecordingScreen>(system, "C", trace);

    // Runs one step and hands back what it called.
    Trace step() {
        // Drops what the queuing calls recorded since the last step. The exchange below leaves the
        // trace empty again, so a test can check the next push or pop on its own.
        trace.clear();
        system.update();
        return std::exchange(trace, {});
    }
};

TEST_F(ScreenSystemTest, PushOverPushDeactivatesAndHidesTheCoveredScreen) {
    system.push_screen(a.get());
    step();
    system.push_screen(b.get());
    // The top screen hears of a new request at once, while the stack itself does not change before
    // the update.
    EXPECT_THAT(trace, ElementsAre("A request", "A queued"));
    EXPECT_FALSE(system.has_no_requests());
    // The covered screen is taken down completely before the new one is added, and calculation
    // comes once, after the requests are done. A, covered by a normal push, is no longer
    // calculated.
    EXPECT_THAT(step(), ElementsAre("A deactivate", "A hide", "system add", "B show", "B activate", "B calculate"));
    EXPECT_EQ(system.top_screen(), b.get());
    EXPECT_THAT(step(), ElementsAre("B calculate"));
}

TEST_F(ScreenSystemTest, ModalPushOnlyHidesAndPoppingItShowsWithoutActivating) {
    system.push_screen(a.get());
    step();
    system.push_modal_screen(b.get());
    // A is hidden but not deactivated, so it goes on being calculated under the modal screen,
    // ahead of it. That is also why the pop below shows A without activating it.
    EXPECT_THAT(step(),
                ElementsAre("A hide", "system add modal", "B show", "B activate", "A calculate", "B calculate"));
    EXPECT_TRUE(b->is_modal());

    system.pop_screen();
    EXPECT_THAT(trace, ElementsAre("B queued")); // a modal top hears no on_request
    EXPECT_THAT(step(), ElementsAre("B deactivate", "B hide", "system remove", "A show", "A calculate"));
}

TEST_F(ScreenSystemTest, PushingAStackedScreenMovesItToTheTop) {
    system.push_screen(a.get());
    system.push_screen(b.get());
    step();
    system.push_screen(a.get());
    // No "system remove" is called for A's old entry; the move shows as a second "system add". The
    // two pops that follow empty the stack, which proves that A did not stay in it twice.
    EXPECT_THAT(step(), ElementsAre("B deactivate", "B hide", "system add", "A show", "A activate", "A calculate"));
    EXPECT_EQ(system.top_screen(), a.get());
    system.pop_screen();
    EXPECT_THAT(step(), ElementsAre("A deactivate", "A hide", "system remove", "B show", "B activate", "B calculate"));
    system.pop_screen();
    step();
    EXPECT_TRUE(system.is_empty());
}

TEST_F(ScreenSystemTest, PushingTheTopAgainHidesThenShowsIt) {
    system.push_screen(a.get());
    step();
    system.push_screen(a.get());
    // The top is not skipped as already there: it goes through a full round of hooks, with an add
    // but no remove.
    EXPECT_THAT(step(), ElementsAre("A deactivate", "A hide", "system add", "A show", "A activate", "A calculate"));
}

TEST_F(ScreenSystemTest, ModalFlagClearsOnANormalPush) {
    system.push_modal_screen(a.get());
    step();
    system.push_screen(a.get());
    step();
    // The flag follows the latest push, not the first one.
    EXPECT_FALSE(a->is_modal());
}

TEST_F(ScreenSystemTest, DestroyingTheActiveTopQueuesExactlyOnePop) {
    system.push_screen(a.get());
    system.push_screen(b.get());
    step();
    b.reset();
    EXPECT_FALSE(system.has_no_requests());
    // The destroyed screen leaves a null entry behind, so there is no top although the stack is
    // not empty. The queued pop removes that entry in the next step, without any hook of B.
    EXPECT_EQ(system.top_screen(), nullptr);
    EXPECT_FALSE(system.is_empty());
    EXPECT_THAT(step(), ElementsAre("system remove", "A show", "A activate", "A calculate"));
    EXPECT_TRUE(system.has_no_requests());
    EXPECT_EQ(system.top_screen(), a.get());
}

TEST_F(ScreenSystemTest, DestroyingTheTopWithAPopQueuedQueuesNoOther) {
    system.push_screen(a.get());
    system.push_screen(b.get());
    step();
    system.pop_screen();
    b.reset();
    // A second queued pop would have taken A off as well; A staying on top shows that there was
    // just one.
    EXPECT_THAT(step(), ElementsAre("system remove", "A show", "A activate", "A calculate"));
    EXPECT_EQ(system.top_screen(), a.get());
}

TEST_F(ScreenSystemTest, ADestroyedCoveredScreenLeavesANullEntryThatTheNextPopClears) {
    system.push_screen(a.get());
    system.push_screen(b.get());
    system.push_screen(c.get());
    step();
    b.reset();
    // Unlike a destroyed top, a covered screen queues nothing when it goes. Its null entry waits
    // until the pop of C reaches it, hence two removes for one pop.
    EXPECT_TRUE(system.has_no_requests());
    system.pop_screen();
    EXPECT_THAT(step(), ElementsAre("C deactivate", "C hide", "system remove", "system remove", "A show", "A activate",
                                    "A calculate"));
    EXPECT_EQ(system.top_screen(), a.get());
    EXPECT_FALSE(system.contains(nullptr));
}

TEST_F(ScreenSystemTest, NullEntriesKeepTheStackNonEmpty) {
    system.push_screen(a.get());
    system.push_screen(b.get());
    step();
    a.reset();
    b.reset();
    EXPECT_FALSE(system.is_empty());
    EXPECT_EQ(system.top_screen(), nullptr);
    // The one queued pop clears both dead entries.
    EXPECT_THAT(step(), ElementsAre("system remove", "system remove"));
    EXPECT_TRUE(system.is_empty());
}

TEST_F(ScreenSystemTest, DestroyingAScreenDropsItsQueuedPushes) {
    system.push_screen(a.get());
    step();
    system.push_screen(b.get());
    system.push_modal_screen(b.get());
    b.reset();
    // Both requests named B, which never reached the stack, so A stays active and is merely
    // calculated.
    EXPECT_TRUE(system.has_no_requests());
    EXPECT_THAT(step(), ElementsAre("A calculate"));
}

TEST_F(ScreenSystemTest, APushQueuedInOnActivateRunsInTheSameUpdate) {
    a->when_activated = [this] { system.push_screen(c.get()); };
    system.push_screen(a.get());
    system.push_screen(b.get());
    // C's push is queued behind B's, which was already waiting. So B is shown, activated and
    // covered again within the same update, and only C, the final top, is calculated. The
    // "request" and "queued" entries go to A, since it was the top when C was pushed.
    EXPECT_THAT(step(), ElementsAre("system add", "A show", "A activate", "A request", "A queued", "A deactivate",
                                    "A hide", "system add", "B show", "B activate", "B deactivate", "B hide",
                                    "system add", "C show", "C activate", "C calculate"));
    EXPECT_EQ(system.top_screen(), c.get());
}

TEST_F(ScreenSystemTest, PopOnAnEmptyStackCallsNothing) {
    system.pop_screen();
    EXPECT_THAT(step(), IsEmpty());
    EXPECT_TRUE(system.is_empty());
}

TEST_F(ScreenSystemTest, PopAllEmptiesTheStackInOneStep) {
    system.push_screen(a.get());
    system.push_modal_screen(b.get());
    step();
    system.pop_all_screens();
    // The top is told once, however many screens will go, and being modal it hears no request.
    EXPECT_THAT(trace, ElementsAre("B queued"));
    step();
    EXPECT_TRUE(system.is_empty());
    EXPECT_TRUE(system.has_no_requests());
    // A was still active beneath the modal B, so emptying the stack has to deactivate it too.
    EXPECT_FALSE(a->is_active());
}

} // namespace
} // namespace tarvo::screens
