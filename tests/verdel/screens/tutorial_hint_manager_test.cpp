/*
 * Drives the tutorial hint manager of a started game through queueing, showing, position lookup
 * and its saved record. Hints wait in a queue per page; a show request works through that page's
 * queue, dropping hints the user has already seen, and puts the first new one up as a screen. The
 * shown marks belong to the session's user, while the queues, positions and on/off switch belong
 * to the manager. Opened and popped screens are given a step before the top of the screen stack is
 * checked.
 */
#include "verdel/progress/tutorial_hint_manager.h"

#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/tutorial_screen.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct HintManager : ScreenFixture {
    HintManager() {
        game = &start_game();
        hints = &game->tutorials();
    }
    bool show(const std::string& page) { return hints->show_pending(*session, page); }
    // Copies the page's queue in order. A page without an entry also gives an empty list, so the
    // tests that care whether the entry itself is gone look in queues() instead.
    std::vector<std::string> queue_of(const std::string& page) const {
        const auto found = hints->queues().find(page);
        if (found == hints->queues().end())
            return {};
        return {found->second.begin(), found->second.end()};
    }

    Game* game = nullptr;
    TutorialHintManager* hints = nullptr;
};

} // namespace

TEST_F(HintManager, AHintQueuesOncePerPageAndShowsOnceForThePlayer) {
    hints->queue_hint("farm_location_1", "town_talker"); // a new game's own hint goes elsewhere
    EXPECT_TRUE(hints->queue_hint("farm_location_1", "first_flower"));
    EXPECT_FALSE(hints->queue_hint("farm_location_1", "first_flower"));
    EXPECT_TRUE(hints->queue_hint("shop_location_1", "first_flower"));
    EXPECT_EQ(queue_of("farm_location_1"), (std::vector<std::string>{"town_talker", "first_flower"}));

    // Marked only after queueing, so the hint is still in the queue and the show has to skip it
    // there.
    session->user()->add_shown_hint("town_talker");
    // The seen hint is dropped on the way to the first new one.
    EXPECT_TRUE(show("farm_location_1"));
    ASSERT_NE(hints->current_screen(), nullptr);
    EXPECT_EQ(hints->current_screen()->hint(), "first_flower");
    EXPECT_TRUE(session->user()->has_shown_hint("first_flower"));
    EXPECT_TRUE(hints->queues().find("farm_location_1") == hints->queues().end());
    step();
    EXPECT_EQ(top<TutorialScreen>(), hints->current_screen());

    // While the balloon is held no other shows; the other page keeps its entry.
    EXPECT_FALSE(hints->try_show(*session, "", "bug_0"));
    // A refused hint must stay unmarked, or the player would never get to see it.
    EXPECT_FALSE(session->user()->has_shown_hint("bug_0"));

    // Asked again, the manager releases the balloon; the other page's copy is dropped as seen.
    screens().pop_screen();
    step();
    EXPECT_FALSE(show("shop_location_1"));
    EXPECT_EQ(hints->current_screen(), nullptr);
    EXPECT_EQ(hints->queues().count("shop_location_1"), 0u);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(HintManager, DisabledHintsAreConsumedAndRecordedWithoutABalloon) {
    hints->set_enabled(false);
    hints->queue_hint("global_map", "map_hint");
    EXPECT_FALSE(show("global_map"));
    // Recorded as seen although no balloon appeared, so switching hints back on later does not
    // bring this one up.
    EXPECT_TRUE(session->user()->has_shown_hint("map_hint"));
    EXPECT_EQ(hints->queues().count("global_map"), 0u);
    EXPECT_EQ(hints->current_screen(), nullptr);
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
}

TEST_F(HintManager, ClearedShownHintsShowAgainAndAStoredPointPlacesTheBalloon) {
    User& user = *session->user();
    user.add_shown_hint("town_talker");
    hints->queue_hint("town_location_1", "town_talker");
    // A page holding only seen hints loses its entry and shows nothing.
    EXPECT_FALSE(show("town_location_1"));
    EXPECT_EQ(hints->queues().count("town_location_1"), 0u);
    EXPECT_EQ(hints->current_screen(), nullptr);

    // The difficulty screen's tutorial box clears the shown hints.
    user.clear_shown_hints();
    // Can be queued again because the earlier show consumed the first copy.
    hints->queue_hint("town_location_1", "town_talker");
    hints->set_position("town_location_1", "town_talker", {400, 300});
    tarvo::math::Point2<int> point;
    EXPECT_TRUE(hints->find_position("town_location_1", "town_talker", point));
    EXPECT_EQ(point, tarvo::math::Point2<int>(400, 300));
    // This lookup and the next each change one half of the key: a position is found only when both
    // page and hint match.
    EXPECT_FALSE(hints->find_position("town_location_1", "other", point));
    EXPECT_FALSE(hints->find_position("other", "town_talker", point));

    EXPECT_TRUE(show("town_location_1"));
    ASSERT_NE(hints->current_screen(), nullptr);
    // Unflipped, the balloon's bottom right corner lies by the gap right of the point.
    const tarvo::vexlo::Tooltip& balloon = hints->current_screen()->balloon();
    // The gap is 20: 400 + 20 = 420 for the right edge, while the bottom edge sits at the point's
    // own y. A 200 x 100 balloon would thus stand at (220, 200).
    EXPECT_EQ(balloon.position().x() + balloon.dimensions().width(), 420);
    EXPECT_EQ(balloon.position().y() + balloon.dimensions().height(), 300);
}

TEST_F(HintManager, TheRecordsBytesAndAnOlderRecordWithoutTheSwitch) {
    hints->queue_hint("farm_location_1", "water");
    hints->queue_hint("farm_location_1", "flower");
    // The negative coordinate checks that positions are kept signed.
    hints->set_position("bouquets", "full_bouquet", {-5, 7});
    hints->set_enabled(false);
    // Taken from the manager, not written as a number, because the new game has queued a hint of
    // its own as well.
    const size_t new_game_queues = hints->queues().size();

    MemoryOut out;
    write_tutorial_hints(out.stream, *hints);
    Bytes expected;
    expected.i32(1).i32(int32_t(new_game_queues));
    // Walks the manager's own container, so the expected pages come in the order it holds them.
    for (const auto& [page, queue] : hints->queues()) {
        expected.str(page).i32(int32_t(queue.size()));
        for (const std::string& hint : queue)
            expected.str(hint);
    }
    // After the queues come the positions, one page with one hint at (-5, 7), and last a single
    // byte for the switch, 0 for off.
    expected.i32(1).str("bouquets").i32(1).str("full_bouquet").i32(-5).i32(7).u8(0);
    EXPECT_EQ(out.bytes(), expected.data);

    TutorialHintManager read;
    MemoryIn in(out.bytes());
    read_tutorial_hints(in.stream, read);
    EXPECT_FALSE(read.is_enabled());
    EXPECT_EQ(read.queues(), hints->queues());
    tarvo::math::Point2<int> point;
    EXPECT_TRUE(read.find_position("bouquets", "full_bouquet", point));
    EXPECT_EQ(point, tarvo::math::Point2<int>(-5, 7));

    // Version 0 has no switch: the hints stay on.
    TutorialHintManager old;
    // Switched off first, so that finding it on afterwards proves the read set it.
    old.set_enabled(false);
    // Version 0, one page with one hint, then no positions; the bytes end where the switch would
    // follow.
    MemoryIn old_in(Bytes().i32(0).i32(1).str("global_map").i32(1).str("map").i32(0).data);
    read_tutorial_hints(old_in.stream, old);
    EXPECT_TRUE(old.is_enabled());
    EXPECT_EQ(old.queues().at("global_map").front(), "map");
}
