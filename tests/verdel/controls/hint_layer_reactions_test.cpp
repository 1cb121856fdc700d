// The hint layer's reactions to the game's events, sent through the real
// dispatcher: harvest and watering points with their fast-reaction bonuses,
// prizes, coins, combos, warnings and the free barrel of a new player.
#include <gtest/gtest.h>

#include "verdel/controls/hint_fixture.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/progress/tutorial_hint_manager.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using Strings = std::vector<std::string>;

namespace {

// Builds the products and prizes that the events below carry. The events take raw pointers, so a
// test, or the list at the end of this struct, has to own each object while the layer may still
// look at it.
struct HintReactions : HintFixture {
    // A product of the kind "apple" (experience 3) lying at the point.
    std::shared_ptr<Product> apple(const Point2<int>& at) {
        managers.set_common("root/products/apple", "exp", "3");
        auto product = std::make_shared<Product>();
        product->set_name("apple");
        product->set_position(at);
        products.push_back(product);
        return product;
    }
    // Harvested `after` seconds after it came out on the plant.
    void harvest(Vegetation& plant, Product& product, float after) {
        // The first event opens the product's one-second window, the step runs it down by `after`,
        // and the second event is paid by what is left. The same step also ages the texts already
        // on screen.
        game.events().product_appeared(&plant, &product);
        step(after);
        game.events().product_gathered(&plant, &product);
    }
    std::shared_ptr<DroppedItem> prize(const std::string& name, int value) {
        app.image_files["data/prize_items/prize"] = {6, 4};
        managers.set_common("root/dropped_items/" + name, "image", "prize");
        // Values are stored under the prize's name, so a second prize of that name replaces the
        // value of the first.
        managers.set_common("root/dropped_items/" + name, "value", std::to_string(value));
        auto item = std::make_shared<DroppedItem>();
        item->load_config(name);
        item->add_path_point({400, 300});
        return item;
    }

    // Shares ownership of each apple until the fixture goes. An apple made inside a loop thus
    // outlives its pass, and no later apple can take its address.
    std::vector<std::shared_ptr<Product>> products;
};

} // namespace

// The listener in the fixture records the number of texts and the experience at the moment the
// fast-gather event reaches it. No text and unchanged experience there show that the event goes
// out before the reward is paid.
TEST_F(HintReactions, AProductHarvestedWithinItsSecondEarnsTheGradedBonusAfterTheFastGatherEvent) {
    Vegetation& plant = watered_plant({300, 300});
    const auto product = apple({400, 200});
    const int experience = game.experience();
    harvest(plant, *product, 0.3f);

    EXPECT_EQ(raised.fast_gathers, 1);
    EXPECT_EQ(raised.texts_at_first, 0u) << "raised before any text";
    EXPECT_EQ(raised.experience_at_first, experience);
    EXPECT_EQ(texts(), (Strings{"Best", "+12"})); // 0.7 s left: four times the experience
    for (const auto& text : hints.floating_texts())
        EXPECT_EQ(text.spot->dimensions().height(), 20);
    // The bonus one line above the product; the points ten pixels above it, but a 20-pixel line
    // reaches past that, so they stand a pixel under the bonus instead of over its lower half.
    EXPECT_EQ(hints.floating_texts().front().spot->position(), Point2<int>(400 - 20, 180));
    // The bonus starts at 180 and is 20 high, so one pixel of gap puts the points at 201. Without
    // the push they would start at 190, inside the bonus line.
    EXPECT_EQ(last_text().spot->position(), Point2<int>(400 - 15, 201));
    EXPECT_EQ(game.experience(), experience + 12);
    EXPECT_TRUE(hints.gather_windows().empty());
}

TEST_F(HintReactions, TheGradeFollowsTheTimeLeftInTheWindow) {
    Vegetation& plant = watered_plant({300, 300});
    struct Case {
        float after;
        const char* text;
        int points;
    };
    // With 0.75, 0.5 and 0.25 s left, the 3 points of the apple are multiplied by 4, 3 and 2. The
    // "x2" in the text is the streak and does not raise the points.
    const Case cases[] = {{0.25f, "Best", 12}, {0.5f, "Good", 9}, {0.75f, "Quick", 6}};
    for (const Case& c : cases) {
        // The end of the day sets the streak to 2 and does not add to it: the second pass arrives
        // here with 3 and still shows "x2".
        game.events().day_time_over(); // clears the texts; the streak is then 2
        const auto product = apple({400, 200});
        const int experience = game.experience();
        harvest(plant, *product, c.after);
        EXPECT_EQ(texts(), (Strings{std::string(c.text) + " x2", "+" + std::to_string(c.points)})) << c.after;
        EXPECT_EQ(game.experience(), experience + c.points);
        step(1.0f); // lets no window run out: the streak stays
    }
}

TEST_F(HintReactions, ALateHarvestEarnsThePlainPoints) {
    Vegetation& plant = watered_plant({300, 300});
    const auto product = apple({400, 200});
    const int experience = game.experience();
    // A full second uses up the whole window, so a harvest at exactly 1.0 s is already late and
    // gets no bonus text.
    harvest(plant, *product, 1.0f);
    EXPECT_EQ(texts(), Strings{"+3"});
    EXPECT_EQ(last_text().spot->color(), hint_colors::white);
    EXPECT_EQ(game.experience(), experience + 3);
    EXPECT_EQ(raised.fast_gathers, 0);
}

// A product picked up from the ground names a copy of its plant, which stands on no ridge.
TEST_F(HintReactions, AProductWhosePlantIsOffTheFieldPaysIntoTheFieldsGame) {
    Vegetation copy;
    copy.set_kind("rose");
    const auto product = apple({400, 200});
    const int experience = game.experience();
    // No product_appeared came before, so there is no window to grade and the apple pays its plain
    // 3.
    game.events().product_gathered(&copy, product.get());
    EXPECT_EQ(game.experience(), experience + 3);
    EXPECT_EQ(texts(), Strings{"+3"});
}

TEST_F(HintReactions, FastHarvestsInARowCountTheStreakUntilAWindowRunsOut) {
    Vegetation& plant = watered_plant({300, 300});
    const auto first = apple({400, 200});
    const auto second = apple({500, 200});
    harvest(plant, *first, 0.1f);
    harvest(plant, *second, 0.1f);
    EXPECT_EQ(texts()[0], "Best");
    // Each fast harvest adds two texts, the bonus and then the points, so index 2 is the second
    // bonus. The first one shows no count because the streak starts at 1.
    EXPECT_EQ(texts()[2], "Best x2");
    EXPECT_EQ(hints.gather_streak(), 3);

    const auto missed = apple({600, 200});
    game.events().product_appeared(&plant, missed.get());
    // The product is still unharvested when its window runs out, and that alone drops the streak
    // from 3 to 1.
    step(1.0f);
    EXPECT_EQ(hints.gather_streak(), 1);
    step(1.0f);
    game.events().day_time_over();
    EXPECT_TRUE(hints.floating_texts().empty());
    EXPECT_EQ(hints.gather_streak(), 2);
    EXPECT_EQ(hints.pour_streak(), 2);
    const auto third = apple({400, 200});
    harvest(plant, *third, 0.1f);
    EXPECT_EQ(texts()[0], "Best x2");
}

TEST_F(HintReactions, APestKilledOnAFieldWithoutPlantsGivesOneCoin) {
    // The order matters: the ridge added in the second pass stays on the farm, so the pass without
    // plants has to come first.
    for (const bool planted : {false, true}) {
        if (planted)
            add_ridge({300, 300});
        const auto bug = field_bug(400, 200);
        const int money = game.money();
        const int experience = game.experience();
        game.events().bug_killed(bug.get());
        EXPECT_EQ(game.money(), money + (planted ? 0 : 1)) << planted;
        EXPECT_EQ(texts().back(), "+" + std::to_string(bug->exp()));
        // The event is sent by hand, without the farm killing the pest, so the layer's own effect
        // is seen alone: it shows the experience but does not add it.
        EXPECT_EQ(game.experience(), experience) << "the farm pays the pest's experience";
    }
}

TEST_F(HintReactions, AWaterPrizeAddsWhatTheBarrelsHoldAndShowsItsWholeValue) {
    add_water(2); // the barrel holds 4
    const auto jug = prize("water_jug", 5);
    game.events().dropped_item_picked(jug.get(), &game);
    // Only 2 of the 5 units fit beside the 2 already held. The other 3 are lost, although the text
    // names all 5.
    EXPECT_EQ(water_items(), 4);
    EXPECT_EQ(texts(), Strings{"+5 water"});
    EXPECT_EQ(last_text().spot->color(), hints.water_color());

    game.events().dropped_item_picked(jug.get(), &game); // no room at all: no text
    EXPECT_EQ(water_items(), 4);
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(HintReactions, GoldAndExperiencePrizesPayOutWithTheirTexts) {
    struct Case {
        const char* name;
        const char* location;
        const char* text;
    };
    // Gold pays the same money in both places; only the wording changes, to crystals in
    // location_5.
    const Case cases[] = {
        {"gold_small", "glade", "+7 gold"},
        {"gold_small", "location_5", "+7 crystals"},
        {"exp_star", "glade", "+7 exp"},
        {"jewel", "glade", ""}, // neither experience, gold nor water: nothing
    };
    write_raw("xml/locations/location_5.xml", "<farm/>");
    for (const Case& c : cases) {
        game.current_place().location = c.location;
        const int money = game.money();
        const int experience = game.experience();
        // Clears the text of the previous case, so that the whole list can be compared. Calling
        // the layer directly keeps the other listeners out of it.
        hints.on_day_time_over();
        // The temporary prize lives until the end of this statement, which covers the whole event.
        game.events().dropped_item_picked(prize(c.name, 7).get(), &game);
        const std::string kind = c.name;
        EXPECT_EQ(game.money(), money + (kind.starts_with("gold") ? 7 : 0)) << c.name;
        EXPECT_EQ(game.experience(), experience + (kind.starts_with("exp") ? 7 : 0)) << c.name;
        EXPECT_EQ(texts(), *c.text ? Strings{c.text} : Strings{}) << c.name << " " << c.location;
    }
    game.current_place().location = "glade";
}

TEST_F(HintReactions, QuestItemsCountUpToTheirTotal) {
    game.require_quest_item("key", 2);
    QuestItem key;
    key.set_name("key");
    key.set_position({400, 300});
    // The event comes before the item is filed, so the text counts the filed ones plus this one: 0
    // + 1 of 2.
    game.events().quest_item_gathered(&key, &game);
    EXPECT_EQ(texts(), Strings{"1 of 2, 1 left"});
    EXPECT_EQ(last_text().spot->color(), hint_colors::quest_item_incomplete);
    // A copy is filed, which leaves `key` free to be gathered again. With one filed, the next
    // event reads 1 + 1 = 2 and the colour changes to the complete one.
    game.add_item(std::make_shared<QuestItem>(key)); // filing it counts it
    game.events().quest_item_gathered(&key, &game);
    EXPECT_EQ(texts().back(), "2 of 2, 0 left");
    EXPECT_EQ(last_text().spot->color(), hint_colors::quest_item_complete);
}

TEST_F(HintReactions, AWateringWithLittleWaterLeftOnTheBarEarnsTheEconomyBonusOnly) {
    Vegetation& plant = watered_plant({300, 300});
    // A watering in the day's first second earns nothing, as the next test shows; stopping the day
    // time gets past that without a wait.
    farm.stop_day_time();
    game.tutorials().set_enabled(false); // no hint saves a plant from a long step
    plant.step(7.5f); // 2.5 s left: thirsty, the bar shows and the pour window opens
    ASSERT_EQ(hints.thirst_bars().size(), 1u);
    ASSERT_EQ(hints.pour_windows().size(), 1u);
    const int experience = game.experience();
    game.events().vegetation_poured(&plant, true);
    EXPECT_EQ(texts(), (Strings{"Thrifty", "+4"}));
    EXPECT_EQ(last_text().spot->color(), hint_colors::plain);
    // The economy bonus doubles the plant's 2 points. It goes before the fast bonus: the pour
    // window is open, yet no fast-pour event is raised.
    EXPECT_EQ(game.experience(), experience + 4);
    EXPECT_EQ(raised.fast_pours, 0);
    EXPECT_EQ(hints.pour_windows().size(), 1u) << "the window is left to run out";
}

TEST_F(HintReactions, AWateringEarnsItsPointsOnlyAfterTheDaysFirstSecond) {
    Vegetation& plant = watered_plant({300, 300});
    const int experience = game.experience();
    game.events().vegetation_hungry(&plant); // 10 s left on the bar: no economy bonus
    game.events().vegetation_poured(&plant, true);
    EXPECT_TRUE(hints.floating_texts().empty());
    EXPECT_EQ(game.experience(), experience);
    EXPECT_EQ(raised.fast_pours, 0);

    farm.stop_day_time();
    game.events().vegetation_hungry(&plant);
    step(0.5f);
    game.events().vegetation_poured(&plant, true);
    EXPECT_EQ(raised.fast_pours, 1);
    // Half of the one-second window is left, which is the "Good" grade: 3 times 2 points.
    EXPECT_EQ(texts(), (Strings{"Good pour", "+6"}));
    step(1.0f);
    game.events().vegetation_poured(&plant, false); // the window has gone: the plain points
    EXPECT_EQ(texts().back(), "+2");
    EXPECT_EQ(game.experience(), experience + 6 + 2);
}

TEST_F(HintReactions, AWateringOfADriedOutPlantOnlyEndsItsBar) {
    managers.set_common("root/vegetations/rose", "degrade_to_vegetation", "rose_dry");
    Vegetation& plant = watered_plant({300, 300});
    // Needed so that the missing points below come from the dried-out plant and not from the day's
    // first second.
    farm.stop_day_time();
    game.events().vegetation_hungry(&plant);
    plant.step(20.0f); // the water runs out: dried out
    ASSERT_TRUE(plant.dried_out());
    const int experience = game.experience();
    game.events().vegetation_poured(&plant, true);
    // Being done only starts the fade, so the bar is still in the map here; at() would throw if it
    // had been removed.
    EXPECT_TRUE(hints.thirst_bars().at(&plant).done);
    EXPECT_EQ(game.experience(), experience);
}

TEST_F(HintReactions, CombosOfThreeHitsOrMoreShowTheirDamageWhenItChanges) {
    const auto bug = field_bug(400, 300);
    struct Case {
        int hits;
        float damage;
        const char* text; // empty: nothing shown
    };
    // The cases depend on their order, because the damage is compared with that of the combo
    // before. It is shown when it has changed and is not 1: the fifth hit repeats 1.5 and the
    // seventh falls back to 1, so both show the count alone. Clearing the texts between cases does
    // not forget the last damage.
    const Case cases[] = {
        {2, 1.5f, ""},
        {3, 1.0f, "Combo x3"},
        {4, 1.5f, "Combo x4 Damage x1.5"},
        {5, 1.5f, "Combo x5"},
        {6, 2.0f, "Combo x6 Damage x2"},
        {7, 1.0f, "Combo x7"},
        {8, 1.0f / 3.0f, "Combo x8 Damage x0.333333"},
    };
    for (const Case& c : cases) {
        hints.on_day_time_over();
        game.events().bug_combo(bug.get(), c.hits, c.damage);
        EXPECT_EQ(texts(), *c.text ? Strings{c.text} : Strings{}) << c.hits;
    }
    EXPECT_EQ(last_text().spot->color(), hint_colors::combo);
}

TEST_F(HintReactions, WarningsOfOneKindComeAtMostEveryThreeSeconds) {
    Vegetation& plant = watered_plant({300, 300});
    const Point2<int> centre = plant.ridge()->position();
    game.events().no_water(&plant);
    EXPECT_TRUE(hints.floating_texts().empty()) << "none in the layer's first 3 seconds";
    clock.advance_ms(3000);
    game.events().no_water(&plant);
    EXPECT_EQ(texts(), Strings{"No water"});
    // "No water" is 100 pixels wide with its margins and 20 high, so half of each is taken off the
    // centre.
    EXPECT_EQ(last_text().spot->position(), Point2<int>(centre.x() - 50, centre.y() - 10));
    // Only the manual clock moves here. Texts age through step(), so all of them stay on screen
    // and the counts below include the earlier ones.
    clock.advance_ms(2000);
    game.events().no_water(&plant);
    game.events().helper_no_water(helper.get()); // the helper's share the clock
    EXPECT_EQ(texts().size(), 1u);
    game.events().no_room(&plant, nullptr); // the room warning has its own
    EXPECT_EQ(texts().back(), "No room");
    EXPECT_EQ(last_text().spot->position().y(), centre.y() - 80 - 10);
    // This makes exactly 3 seconds since the last warning shown, which is enough. The two refused
    // ones at 2 seconds did not restart the wait.
    clock.advance_ms(1000);
    game.events().helper_no_water(helper.get());
    EXPECT_EQ(texts().back(), "No water");
    EXPECT_EQ(texts().size(), 3u);
}

TEST_F(HintReactions, ANewPlayersFirstNoWaterFillsTheBarrelInHalfASecond) {
    Vegetation& plant = watered_plant({300, 300});
    session.set_user(std::make_shared<User>("Bo", "bo")); // has seen no first-time warning
    add_water(1);
    // Gets past the silent first 3 seconds, so the missing text below is due to the tutorial and
    // not to the warning interval.
    clock.advance_ms(3000);
    game.events().no_water(&plant);
    EXPECT_TRUE(hints.floating_texts().empty()) << "the tutorial speaks instead";
    EXPECT_FALSE(game.tutorials().queue_hint("farm_location_1", "first_no_water")) << "queued already";
    // The delivery is the whole capacity, not the gap of 3 that is free. Spread over half a
    // second, 4 units give a rate of 8 a second.
    EXPECT_EQ(hints.pending_water(), 4); // the first barrel's capacity
    EXPECT_FLOAT_EQ(hints.water_rate(), 8.0f);
    // At 8 a second this step brings one unit, 1 + 1 = 2, and the next one brings two.
    step(0.125f);
    EXPECT_EQ(water_items(), 2);
    step(0.25f);
    EXPECT_EQ(water_items(), 4);
    // The unit that finds no room still counts as delivered, so the pending amount reaches 0 and
    // the layer lets go of the farm.
    step(0.125f); // the barrel is full: the last unit is not added
    EXPECT_EQ(water_items(), 4);
    EXPECT_EQ(hints.pending_water(), 0);
    EXPECT_EQ(hints.water_farm(), nullptr);

    // Bo has not seen the first-time hint for a full store either, so only the switched-off
    // tutorials let this warning through.
    game.tutorials().set_enabled(false); // with tutorials off the warning shows
    game.events().no_room(&plant, nullptr);
    EXPECT_EQ(texts(), Strings{"No room"});
}

TEST_F(HintReactions, TheOwlsRewardAndDrawnWaterShowTheirTexts) {
    const int experience = game.experience();
    game.events().power_up_activated(&farm, {500, 400});
    EXPECT_EQ(game.experience(), experience + 1); // nothing of the owl's timer left: 1
    EXPECT_EQ(texts(), Strings{"+1 exp"});
    EXPECT_EQ(last_text().spot->color(), hints.experience_color());
    // This event only reports water, so the layer shows the amount and leaves the inventory alone.
    game.events().water_drawn(3, {500, 400});
    EXPECT_EQ(texts().back(), "+3 water");
    EXPECT_EQ(water_items(), 0) << "nothing is credited";
}

TEST_F(HintReactions, PrizeColoursFollowTheirProperties) {
    // The property is set after the layer was built, so the colour cannot have been fixed at
    // construction. The spaces after the semicolons are accepted.
    managers.set_common("root/dropped_items/gold", "float_string_color", "1; 2; 3");
    EXPECT_EQ(hints.gold_color(), Kavo::Color(1, 2, 3));
}
