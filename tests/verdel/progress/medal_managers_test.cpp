/*
 * Fires game events through a real dispatcher and checks what the medal managers make of them. An
 * event reaches the manager, which changes the counter of a medal in the user's list; when a level
 * is gained, the medal's name waits in the game until gained() takes it out. A manager counts only
 * after a set-up step, so the tests first send update, prepare or day_ended. Some medals are
 * judged when day_time_over arrives, others as soon as the threshold is reached.
 */
#include "verdel/progress/medal_managers.h"

#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"
#include "verdel/support/game_fixture.h"
#include "verdel/support/recording_sounds.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;

namespace {

// A game of a session whose profile has a complete medal list; events go
// through the game's own dispatcher.
struct MedalManagers : GameFixture {
    // Declared before the game, so the session is built first and outlives the game attached to
    // it.
    GameSession session{nullptr};
    std::shared_ptr<User> user = std::make_shared<User>("ann", "0");
    Game game;
    // Bound to a part of the game, so it has to stay declared after it.
    GameEventsDispatcher& events = game.events();

    MedalManagers() {
        app.mSoundManager.reset(new RecordingSounds);
        complete_medal_list(user->medals());
        session.set_user(user);
        game.attach(&session);
        // The game's own listeners step aside: each test hears only the managers it builds.
        for (GameEventsListener* own : std::vector(events.listeners()))
            events.remove(own);
    }
    ~MedalManagers() override { app.mSoundManager.reset(); }

    // The name must be in the list, as the result of find_medal is dereferenced unchecked. A medal
    // that is not a CountedMedal makes the cast throw std::bad_cast.
    CountedMedal& counted(const std::string& name) {
        return dynamic_cast<CountedMedal&>(*find_medal(user->medals(), name));
    }
    // Levels count from zero and name the level the medal is leaving: level_0 holds what is needed
    // to go from level 0 to 1. The tests write the value before the manager's set-up step.
    void set_threshold(const std::string& medal, int level, const std::string& key, int value) {
        managers.set_common("root/trophy_room_screen/medals/" + medal + "/level_" + std::to_string(level), key,
                            std::to_string(value));
    }
    // Empties the queue, so a second call returns only the medals gained since the first.
    std::vector<std::string> gained() {
        std::vector<std::string> names;
        while (game.has_gained_medal())
            names.push_back(game.pop_gained_medal());
        return names;
    }
    void repeat(int times, void (GameEventsDispatcher::*event)()) {
        for (int i = 0; i < times; ++i)
            (events.*event)();
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(MedalManagers, BugKillCountsOverDaysAndJudgesAtTheDaysEnd) {
    {
        BugKillMedalManager manager(&game);
        events.bug_killed(nullptr); // before the first step: not counted
        events.update(0.033f);
        ASSERT_EQ(manager.levels().size(), 3u);
        // The counts below build on this 10: the first manager's 6 kills fall short, and 4 more
        // under the second reach it.
        EXPECT_EQ(manager.levels()[0]->threshold, 10);
        for (int i = 0; i < 6; ++i)
            events.bug_killed(nullptr);
        events.day_time_over();
        EXPECT_TRUE(gained().empty());
    }
    // The count outlasts the game: a new game's manager goes on from 6.
    BugKillMedalManager manager(&game);
    events.update(0.033f);
    for (int i = 0; i < 4; ++i)
        events.bug_killed(nullptr);
    // Ten kills are reached, yet nothing is gained before the day ends.
    EXPECT_TRUE(gained().empty());
    events.day_time_over();
    EXPECT_EQ(gained(), Names{"bug_kill"});
    EXPECT_EQ(counted("bug_kill").counter(), 0);
}

TEST_F(MedalManagers, FastReactionCountsWithinOneDay) {
    FastReactionMedalManager manager(&game);
    events.update(0.033f);
    // Pours and gathers share one counter, and 5 + 4 = 9 is one short of the ten that suffice
    // below. Were the count kept overnight, the second day would reach 18 and gain the medal.
    for (int day = 0; day < 2; ++day) {
        repeat(5, &GameEventsDispatcher::fast_pour);
        repeat(4, &GameEventsDispatcher::fast_gather);
        events.day_time_over();
        EXPECT_EQ(counted("fast_reaction").counter(), 0);
    }
    EXPECT_TRUE(gained().empty());
    repeat(10, &GameEventsDispatcher::fast_pour);
    events.day_time_over();
    EXPECT_EQ(gained(), Names{"fast_reaction"});
}

TEST_F(MedalManagers, DontDieVegetationCountsGoodDaysAndAThirstyDeathSpoilsOne) {
    set_threshold("dont_die_vegetation", 0, "care_days", 3);
    DontDieVegetationMedalManager manager(&game);
    events.update(0.033f);
    events.day_time_over();
    events.day_time_over();
    EXPECT_EQ(counted("dont_die_vegetation").counter(), 2);
    Vegetation dry; // no water left
    // The death wipes out the two good days and also marks the running day as spoiled.
    events.vegetation_died(&dry);
    EXPECT_EQ(counted("dont_die_vegetation").counter(), 0);
    events.day_time_over(); // the spoiled day adds nothing
    EXPECT_EQ(counted("dont_die_vegetation").counter(), 0);
    events.vegetation_attacked(&dry, 1.0f); // attacks are another medal's business
    // Three full days are needed. If the attack had spoiled the current one, the count would stop
    // at 2.
    for (int i = 0; i < 3; ++i)
        events.day_time_over();
    EXPECT_EQ(gained(), Names{"dont_die_vegetation"});
    EXPECT_EQ(counted("dont_die_vegetation").counter(), 0);
}

TEST_F(MedalManagers, DontHitVegetationBreaksAtAnyAttack) {
    DontHitVegetationMedalManager manager(&game);
    events.update(0.033f);
    for (int i = 0; i < 9; ++i)
        events.day_time_over();
    // The attack ends a run of nine days. The first day end after it closes the spoiled day and
    // adds nothing; the second starts a new run at 1.
    events.vegetation_attacked(nullptr, 0.5f);
    events.day_time_over();
    events.day_time_over();
    EXPECT_EQ(counted("dont_hit_vegetation").counter(), 1);
    EXPECT_TRUE(gained().empty());
}

TEST_F(MedalManagers, GatherProductCountsOnlyTheGradeOfTheNextLevel) {
    set_threshold("gather_product", 1, "products_count", 2);
    // Raising the medal directly queues no name in the game, so the single name expected at the
    // end comes from the manager.
    find_medal(user->medals(), "gather_product")->gain_level();
    GatherProductMedalManager manager(&game);
    events.update(0.033f);
    for (const char* name : {"apple_1", "apple_2", "", "apple_3", "pear2", "apple_2"}) {
        Product product;
        product.set_name(name);
        events.product_gathered(nullptr, &product);
    }
    // At level 1 only names ending in 2 count: apple_2, pear2 and apple_2 again make 3. The empty
    // name is passed over. The count runs past the threshold of 2 because the medal is judged at
    // the day's end.
    EXPECT_EQ(counted("gather_product").counter(), 3);
    events.day_time_over();
    EXPECT_EQ(gained(), Names{"gather_product"});
}

TEST_F(MedalManagers, OneUselessClickFailsTheDayUntilItEnds) {
    set_threshold("target_clicks", 0, "min_clicks", 2);
    TargetClicksMedalManager clicks(&game);
    // A click is useful only if it is noted between begin_click and end_click; a pair with nothing
    // in between is the useless one.
    const auto click = [&](bool useful) {
        clicks.begin_click();
        if (useful)
            clicks.note_useful_click();
        clicks.end_click();
    };
    events.day_ended(); // sets up too
    const auto& medal = dynamic_cast<TargetClicksMedal&>(*find_medal(user->medals(), "target_clicks"));
    click(true);
    click(false);
    click(true);
    // The useless click sets the count back from 1 to 0, and the useful one after it is ignored
    // because the day has already failed.
    EXPECT_TRUE(medal.failed());
    EXPECT_EQ(medal.clicks(), 0);
    events.day_time_over();
    EXPECT_TRUE(gained().empty());

    // day_time_over judges the day, but it is day_ended that lifts the failure.
    events.day_ended();
    EXPECT_FALSE(medal.failed());
    click(true);
    click(true);
    events.day_time_over();
    EXPECT_EQ(gained(), Names{"target_clicks"});
    // Unlike the counters of the other medals here, the clicks are not reset by the gain.
    EXPECT_EQ(medal.clicks(), 2);
}

TEST_F(MedalManagers, BouquetsCountOnlyOnTheCurrentFarm) {
    set_threshold("bouqet_medal", 0, "bouqet_count", 2);
    // Each farm counts with the manager it makes.
    Farm here(&game, "location_1"), there(&game, "location_2");
    game.set_location("location_1");
    const BouquetOrder order;
    events.bouquet_submitted(order); // not set up yet
    events.update(0.033f);
    events.bouquet_submitted(order);
    EXPECT_EQ(counted("bouqet_medal").counter(), 1);
    events.bouquet_submitted(order);
    EXPECT_EQ(gained(), Names{"bouqet_medal"});
    EXPECT_EQ(counted("bouqet_medal").counter(), 0);
}

TEST_F(MedalManagers, TradeCountsTheMoneyOfOneDay) {
    set_threshold("trade_medal", 0, "money", 100);
    TradeMedalManager manager(&game);
    events.prepare();
    events.goods_sold(90);
    events.day_ended();
    // The 90 from the day before is gone, so 40 + 40 = 80 stays below 100 and the next 30 makes
    // 110. The medal is gained at that sale, without waiting for the day's end, and the surplus 10
    // is not carried over.
    for (int money : {40, 40})
        events.goods_sold(money);
    EXPECT_TRUE(gained().empty());
    events.goods_sold(30);
    EXPECT_EQ(gained(), Names{"trade_medal"});
    EXPECT_EQ(counted("trade_medal").counter(), 0);
}

TEST_F(MedalManagers, AMedalAtItsLevelCountIsNoLongerCounted) {
    CountedMedal& medal = counted("bug_kill");
    for (int i = 0; i < 3; ++i)
        medal.gain_level();
    // A counter of 1 tells an untouched medal from one that was reset to 0.
    medal.increment_counter();
    BugKillMedalManager manager(&game);
    events.update(0.033f);
    for (int i = 0; i < 20; ++i)
        events.bug_killed(nullptr);
    events.day_time_over();
    EXPECT_EQ(medal.counter(), 1);
    EXPECT_TRUE(gained().empty());
}

TEST_F(MedalManagers, ManagersLeaveTheDispatcherAndWaitForAProfile) {
    session.set_user(nullptr);
    {
        BugKillMedalManager manager(&game);
        // The fixture removed the game's own listeners, so the only one left is this manager,
        // registered by its constructor.
        EXPECT_EQ(events.listeners().size(), 1u);
        events.update(0.033f);
        EXPECT_FALSE(manager.is_prepared());
        session.set_user(user);
        // Set-up is tried again on a later update, so a profile that arrives late is still picked
        // up.
        events.update(0.033f);
        EXPECT_TRUE(manager.is_prepared());
        EXPECT_EQ(manager.medal(), find_medal(user->medals(), "bug_kill"));
    }
    // The dispatcher keeps plain pointers, so a manager has to take itself out before it is
    // destroyed.
    EXPECT_TRUE(events.listeners().empty());
}
