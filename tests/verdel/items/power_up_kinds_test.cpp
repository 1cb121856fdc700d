// What each power-up does when a lit one is clicked: the altar's prize, the
// owl's experience (through a listener standing in for the HUD's), the
// neptun's wounds, the horn's calls and the clock's slowing.
#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "platform/crt_random.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/power_up_fixture.h"
#include "verdel/model/game_events.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// The HUD's answer to the power-up event: the owl's reward as experience.
struct OwlRewardListener : GameEventsListener {
    std::vector<Point2<int>> clicks;
    void on_power_up_activated(Farm* farm, const Point2<int>& point) override {
        clicks.push_back(point);
        // The reward is worked out while the event is being delivered, so the owl's remaining lit
        // time must still be readable at that moment.
        if (const int reward = farm->owl().reward(); reward > 0)
            farm->game()->add_experience(reward);
    }
};

// Level values are set through properties, and a power-up takes most of them in when it is raised
// or its day ends. A test therefore sets them before calling act or raise, or resets the day
// afterwards.
struct PowerUpActions : PowerUpFixture {
    // Lights the power-up at level 1 and clicks it.
    void act(PowerUpObject& power_up) {
        if (power_up.level() == 0)
            raise(power_up, 1);
        light_up(power_up);
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(power_up.click(inside()));
    }
    void set_action(const std::string& name, const std::string& key, const std::string& value) {
        set(level_path(name, 1), key, value);
    }
    // A beetle of life 10 wounded down to `life`.
    std::shared_ptr<Bug> beetle(float life, float x) {
        // The life must be set before the bug is made. A beetle wanted at life 3 starts at 10 and
        // takes a hit of 7.
        managers.set_common("root/bugs/beetle", "life", "10");
        std::shared_ptr<Bug> bug = farm.add_bug("beetle", {int(x), 200});
        if (life < 10)
            bug->hit(10 - life, 1.0f);
        return bug;
    }
};

} // namespace

TEST_F(PowerUpActions, TheAltarDropsFromItsListAtItsDropPoint) {
    // The prize's picture is registered first, since the dropped item refers to it by name.
    app.image_files["data/prize_items/gold.png"] = {6, 6};
    managers.set_common("root/dropped_items/gold", "image", "gold.png");
    add_levels("altar", 1);
    set_action("altar", "items", "gold");
    set_action("altar", "position", "200; 300");
    set_action("altar", "drop_offset", "10; -5");
    act(farm.altar());
    ASSERT_EQ(farm.dropped_items().size(), 1u);
    const DroppedItem& prize = *farm.dropped_items().begin()->second;
    EXPECT_EQ(prize.name(), "gold");
    EXPECT_TRUE(prize.flag()) << "drawn apart";
    // About 3.3 s in steps of 0.033 s, enough for the prize to come to rest. It ends at 200 + 10
    // and 300 - 5, although the click was at (300, 380).
    for (int step = 0; step < 100; ++step)
        farm.controllers().update(0.033f);
    EXPECT_EQ(prize.position(), Point2<int>(210, 295)) << "wherever the altar was clicked";

    // The day reset reads the same level again: list and drop point stay.
    farm.altar().on_day_end();
    light_up(farm.altar());
    // The point is far from the altar, yet a lit one accepts it: click does not test the position.
    ASSERT_TRUE(farm.altar().click({1, 1}));
    EXPECT_EQ(farm.dropped_items().size(), 2u);
}

TEST_F(PowerUpActions, AnEmptyListDropsNothingButTheClickCounts) {
    add_levels("altar", 1);
    // No list is set at all. The altar still enters its action state, so the click is used up.
    act(farm.altar());
    EXPECT_EQ(farm.altar().state(), "action");
    EXPECT_TRUE(farm.dropped_items().empty());
}

TEST_F(PowerUpActions, ThePrizeIsPickedFromTheListByTheGenerator) {
    add_levels("altar", 1);
    raise(farm.altar(), 1);
    struct Case {
        const char* items;
        int rand;
        const char* expected;
    };
    // The forced number modulo the number of entries gives the index: 3 % 2 = 1 picks "water".
    // Empty entries count too, so 4 % 3 = 1 hits the gap between the semicolons and gives no
    // prize.
    const Case cases[] = {
        {"gold; water", 3, "water"}, {"gold;;water", 4, ""}, {"", 0, ""}, {"gold", 7, "gold"},
    };
    for (const Case& c : cases) {
        // The altar is not raised again between cases, so the list is looked up at each pick.
        set_action("altar", "items", c.items);
        platform::ForcedCrtRand forced({c.rand});
        EXPECT_EQ(farm.altar().random_drop_item(), c.expected) << c.items;
    }
    // The property still names "gold" here; only the level makes the result empty.
    farm.altar().set_level(0);
    EXPECT_EQ(farm.altar().random_drop_item(), "") << "not owned";
}

TEST_F(PowerUpActions, TheOwlRewardsTheEarlyClickMore) {
    OwlRewardListener hud;
    // The game keeps a pointer to this local listener, so it is removed before the test ends.
    game.events().add(&hud);
    add_levels("owl", 1, 0, 10);
    struct Case {
        const char* exp;
        float waited;
        int reward;
    };
    // Whole lit time left: exp + 1; half: trunc(exp / 2) + 1; exp 0: 1.
    const Case cases[] = {{"7", 0, 8}, {"7", 5, 4}, {"0", 0, 1}};
    Owl& owl = farm.owl();
    raise(owl, 1);
    for (const Case& c : cases) {
        set_action("owl", "exp", c.exp);
        // Makes the owl read the new exp and puts it back to standing, ready to be lit with its
        // full 10 s.
        owl.on_day_end();
        light_up(owl);
        // Runs down the lit time before the click: with 5 of 10 s left, 7 x 0.5 = 3.5 is cut to 3,
        // and 1 is added.
        owl.update_state(c.waited);
        const int before = game.experience();
        ASSERT_TRUE(owl.click(inside()));
        EXPECT_EQ(game.experience() - before, c.reward) << c.exp << " after " << c.waited;
    }
    EXPECT_EQ(hud.clicks, std::vector<Point2<int>>(3, inside()));

    // Standing, the owl takes no click and gives nothing.
    owl.on_day_end();
    // The refused click must not reach the listener either, which is why the number of clicks
    // stays 3.
    EXPECT_FALSE(owl.click(inside()));
    EXPECT_EQ(hud.clicks.size(), 3u);
    game.events().remove(&hud);
}

TEST_F(PowerUpActions, AnOwlLitForNoTimeRewardsOne) {
    // Standing and lit times are both 0, so one small step is enough to light the owl.
    add_levels("owl", 1, 0, 0);
    set_action("owl", "exp", "50");
    Owl& owl = farm.owl();
    raise(owl, 1);
    owl.update_state(0.033f);
    ASSERT_EQ(owl.state(), "active");
    EXPECT_EQ(owl.active_total(), 0.0f);
    // The fraction must come out as 0 and not as a division by zero. The reward is then 50 x 0 + 1
    // = 1.
    EXPECT_EQ(owl.timer_fraction(), 0.0f);
    EXPECT_EQ(owl.reward(), 1);
}

TEST_F(PowerUpActions, TheOwlsRecordKeepsItsLitTime) {
    add_levels("owl", 2, 3, 6);
    Owl& owl = farm.owl();
    raise(owl, 2);
    light_up(owl);
    MemoryOut out;
    write_owl(out.stream, owl);
    // Version 1, level 2, then the lit time of 6 s. The state and the remaining time are not
    // stored.
    EXPECT_EQ(out.bytes(), Bytes().i32(1).i32(2).f32(6).data);

    struct Case {
        std::string record;
        float active_total;
    };
    // A version 0 record ends after the level, and the lit time then becomes 1.
    for (const Case& c : {Case{out.bytes(), 6}, Case{Bytes().i32(0).i32(2).data, 1}}) {
        Farm loaded(&game, "glade");
        MemoryIn in(c.record);
        read_owl(in.stream, loaded.owl());
        EXPECT_TRUE(in.stream.good());
        EXPECT_EQ(loaded.owl().level(), 2);
        // Saved while lit, the owl comes back standing, with the 3 s of its level to wait.
        EXPECT_EQ(loaded.owl().state(), "stand");
        EXPECT_EQ(loaded.owl().timer(), 3.0f);
        EXPECT_EQ(loaded.owl().active_total(), c.active_total);
    }
}

// The owl's lit picture replaces its standing one and its action vanishes
// when it ends; the others glow over the standing one and keep the last frame.
TEST_F(PowerUpActions, TheOwlsActionVanishesWhereTheOthersStays) {
    Kavo::MemoryImage screen;
    screen.Create(800, 600);
    Kavo::Graphics g(&screen);
    // The casts give both elements one type, which the braced list needs.
    for (PowerUpObject* power_up : {static_cast<PowerUpObject*>(&farm.owl()), static_cast<PowerUpObject*>(&farm.horn())}) {
        const std::string& name = power_up->name();
        SCOPED_TRACE(name);
        add_levels(name, 1, 100);
        raise(*power_up, 1);
        // Uses up the whole standing time of 100 s, so the power-up is lit.
        power_up->update_state(100);
        const bool owl = name == "owl";
        EXPECT_EQ(power_up->state_animation()->image(), &picture(name, 1, owl ? "active" : "stand"));
        EXPECT_EQ(power_up->glow_animation() != nullptr, !owl);

        ASSERT_TRUE(power_up->click(inside()));
        // update plays the animation while update_state changes the state. Calling only the first
        // leaves the power-up in its action with the strip finished, which is the moment drawn
        // here.
        power_up->update(1.0f); // past the action's 0.4 s
        screen.Clear();
        power_up->draw(g);
        // The buffer is read row by row, 800 pixels each: (300, 380) is at 380 x 800 + 300 =
        // 304300. The strips are opaque, so a kept last frame leaves a nonzero pixel there.
        EXPECT_EQ(screen.GetBits()[size_t(inside().y()) * 800 + size_t(inside().x())] != 0, !owl);
        power_up->update_state(0.033f);
        EXPECT_EQ(power_up->state(), "stand");
    }
}

TEST_F(PowerUpActions, TheNeptunWoundsEveryPestButKillsNone) {
    add_levels("neptun", 1);
    // Equal bounds make the random damage exactly 5.
    set_action("neptun", "min_damage", "5");
    set_action("neptun", "max_damage", "5");
    set_action("neptun", "prize_k", "0.5");
    const auto weak = beetle(3, 100);
    const auto strong = beetle(10, 200);
    const auto spent = beetle(0.05f, 300);
    // Read back from the bug instead of assumed, since subtracting 9.95 from 10 in floats need not
    // give exactly 0.05.
    const float spent_life = spent->life();
    act(farm.neptun());
    // A hit of 5 would kill a pest of life 3, so its life stops at 0.1. One already below that is
    // not touched, neither wounded nor raised to 0.1.
    EXPECT_NEAR(weak->life(), 0.1f, 1e-5f);
    EXPECT_FALSE(weak->is_dead());
    EXPECT_FLOAT_EQ(strong->life(), 5.0f);
    EXPECT_EQ(spent->life(), spent_life);
    // The power-up's 0.5 is added to the pest's own factor of 1, not multiplied with it.
    EXPECT_FLOAT_EQ(weak->prize_k(), 1.5f);
    EXPECT_FLOAT_EQ(spent->prize_k(), 1.0f) << "a pest left alone keeps its prizes";
}

TEST_F(PowerUpActions, TheHornCallsItsRoundedCountOneASecond) {
    // The called pests need a place to arrive at.
    managers.set_common("root/locations/glade/bug_arriver/arrive_positions", "pos_1", "600; 200");
    add_levels("horn", 1);
    set_action("horn", "bugs", "beetle");
    set_action("horn", "min_bugs", "2");
    set_action("horn", "max_bugs", "3");
    set_action("horn", "prize_k", "2");
    Horn& horn = farm.horn();
    raise(horn, 1);
    struct Case {
        int rand;
        int calls;
    };
    // r below one half rounds to 2, from one half on to 3.
    for (const Case& c : {Case{16383, 2}, Case{16384, 3}}) {
        light_up(horn);
        platform::ForcedCrtRand forced({c.rand});
        ASSERT_TRUE(horn.click(inside()));
        EXPECT_EQ(horn.calls_left(), c.calls) << c.rand;
        // Drops the pending calls so that the next case starts from none.
        horn.reset_action();
    }

    light_up(horn);
    {
        // The lowest number gives the minimum of 2 calls. The inner scope keeps the generator
        // forced for the click alone, not for the arrivals that follow.
        platform::ForcedCrtRand forced({0});
        ASSERT_TRUE(horn.click(inside()));
    }
    const size_t pests = farm.bugs().size();
    // Half a second brings nobody; the second half completes the first interval.
    horn.update_action(0.5f);
    EXPECT_EQ(farm.bugs().size(), pests);
    horn.update_action(0.5f);
    ASSERT_EQ(farm.bugs().size(), pests + 1) << "the first a second after the click";
    EXPECT_EQ(farm.bugs().back()->kind(), "beetle");
    // The bug's own factor 1 plus the horn's 2.
    EXPECT_FLOAT_EQ(farm.bugs().back()->prize_k(), 3.0f);
    EXPECT_EQ(horn.calls_left(), 1);

    // A new click starts its count and keeps the running timer; the day reset stops the calls.
    horn.update_action(0.25f);
    light_up(horn);
    {
        platform::ForcedCrtRand forced({32767});
        ASSERT_TRUE(horn.click(inside()));
    }
    EXPECT_EQ(horn.calls_left(), 3);
    // A restarted timer would stand at 1 s again. It is lower because the quarter second already
    // passed still counts.
    EXPECT_LT(horn.call_timer(), 1.0f);
    horn.on_day_end();
    EXPECT_EQ(horn.calls_left(), 0);
}

// The call is spent although no kind is named, so the horn cannot be left with calls it never
// finishes.
TEST_F(PowerUpActions, AHornWithNoKindSpendsItsCallsOnNothing) {
    add_levels("horn", 1);
    set_action("horn", "min_bugs", "1");
    set_action("horn", "max_bugs", "1");
    act(farm.horn());
    farm.horn().update_action(1.0f);
    EXPECT_EQ(farm.horn().calls_left(), 0);
    EXPECT_TRUE(farm.bugs().empty());
}

TEST_F(PowerUpActions, TheClockSlowsThePestsForItsTime) {
    add_levels("clock", 1);
    set_action("clock", "slow_k", "0.5");
    set_action("clock", "max_activete_time", "10");
    const auto bug = beetle(10, 100);
    // Taken before the clock is clicked, as the measure for both the slowing and the recovery.
    const float play_time = bug->current_spot()->play_time();
    Clock& clock = farm.clock();
    act(clock);
    EXPECT_EQ(farm.time_factor(), 0.5f);
    // At half speed an animation lasts twice as long, and this holds for a pest that was already
    // on the farm.
    EXPECT_FLOAT_EQ(bug->current_spot()->play_time(), 2 * play_time);
    // Nine of the ten seconds pass with the slowing still in force; the tenth ends it.
    for (int step = 0; step < 9; ++step)
        clock.update_action(1.0f);
    EXPECT_EQ(farm.time_factor(), 0.5f);
    clock.update_action(1.0f);
    EXPECT_EQ(farm.time_factor(), 1.0f);
    EXPECT_FLOAT_EQ(bug->current_spot()->play_time(), play_time);

    // A day that ends while slowed starts the next at full speed.
    light_up(clock);
    ASSERT_TRUE(clock.click(inside()));
    farm.end_day();
    EXPECT_EQ(farm.time_factor(), 1.0f);
    // A further step after the reset must not bring the slowing back.
    clock.update_action(0.033f);
    EXPECT_EQ(farm.time_factor(), 1.0f);
}
