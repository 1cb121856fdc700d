// The farm's bouquet orders: the fixed list and its repeating second half,
// the random rules by day, size and owned flowers, and paying for an order.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/items/product.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_events.h"
#include "verdel/progress/skills.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/fixture_document.h"

using namespace tarvo::verdel;

namespace {

using Names = std::vector<std::string>;

// Keeps each amount passed to on_goods_sold, so the payment test can compare it with the change in
// the game's money. The game's events hold it by address, so a test that adds it must remove it
// before it goes out of scope.
struct SoldLog : GameEventsListener {
    std::vector<int> sold;
    void on_goods_sold(int money) override { sold.push_back(money); }
};

struct FarmBouquets : FarmItemsFixture {
    const std::string location = "garden";

    // Numbers are padded to five digits: n = 1 gives "/bouquet.00001". Callers pass the list index
    // plus one, because the entries count from 1.
    static std::string entry(int n) {
        char number[24];
        std::snprintf(number, sizeof number, "/bouquet.%05d", n);
        return number;
    }
    // Fixed bouquets, each a ";" list of flowers.
    void set_fixed(const Names& bouquets) {
        const std::string path = "root/locations/" + location + "/bouquet_set";
        for (size_t i = 0; i < bouquets.size(); ++i)
            managers.set_common(path + entry(int(i) + 1), "bouquet", bouquets[i]);
        // The count is written together with the entries and must match them, since it says how
        // many entries the set has.
        managers.set_common(path, "bouquet_count", std::to_string(bouquets.size()));
    }
    // One random rule: the day it starts, a weight per flower name, and the weights of orders of
    // 3, 4 and 5 flowers. With the default sizes only the first weight counts, so an order has
    // three flowers.
    struct Rule {
        int day;
        std::vector<std::pair<std::string, std::string>> weights;
        const char* sizes[3] = {"1", "0", "0"};
    };
    void set_random(const Names& products, const std::vector<Rule>& rules) {
        const std::string path = "root/locations/" + location + "/bouquet_random_set";
        std::string list;
        for (const std::string& product : products)
            list += product + ";";
        managers.set_common(path, "products", list);
        for (size_t i = 0; i < rules.size(); ++i) {
            const std::string rule_path = path + entry(int(i) + 1);
            managers.set_common(rule_path, "day", std::to_string(rules[i].day));
            managers.set_common(rule_path, "p_size3", rules[i].sizes[0]);
            managers.set_common(rule_path, "p_size4", rules[i].sizes[1]);
            managers.set_common(rule_path, "p_size5", rules[i].sizes[2]);
            // Each weight is stored under the flower's own name. A product listed in "products"
            // but missing here has no weight in the rule.
            for (const auto& [name, weight] : rules[i].weights)
                managers.set_common(rule_path, name, weight);
        }
        managers.set_common(path, "bouquet_count", std::to_string(rules.size()));
    }
    // The player owns one product of each name.
    void own(const Names& names) {
        for (const std::string& name : names) {
            auto product = std::make_shared<Product>();
            product->set_name(name);
            game.item_creator().add_prototype(*product);
            game.add_item(product);
        }
    }

    // The cast is to a reference, so an item of another kind throws std::bad_cast and fails the
    // test instead of being skipped.
    static Names flowers(const BouquetOrder& order) {
        Names names;
        for (const auto& flower : order.flowers())
            names.push_back(dynamic_cast<const ProductBouquetItem&>(*flower).product()->name());
        return names;
    }
    // The count is checked first because front() on an empty vector is undefined; an order without
    // flowers gives "".
    static std::string first_flower(const BouquetOrder& order) {
        return order.flower_count() ? flowers(order).front() : "";
    }
};

} // namespace

// Six bouquets have their middle at index 3. Entering takes f0 to f3, the next two calls take f4
// and f5, and the other six go round f3, f4, f5 twice.
TEST_F(FarmBouquets, FixedBouquetsComeInOrderThenTheirSecondHalfRepeats) {
    set_fixed({"f0", "f1", "f2", "f3", "f4", "f5"});
    Farm& farm = enter(location);
    // Four orders open as the bouquets are read.
    ASSERT_EQ(farm.bouquet_count(), 4);
    Names offered;
    for (int i = 0; i < 4; ++i)
        offered.push_back(first_flower(farm.bouquet(i)));
    // Only order 2 is replaced, so what it shows after each call is the list's own sequence,
    // whichever order is being filled.
    for (int n = 0; n < 8; ++n) {
        farm.make_bouquet(2);
        offered.push_back(first_flower(farm.bouquet(2)));
    }
    EXPECT_EQ(offered, (Names{"f0", "f1", "f2", "f3", "f4", "f5", "f3", "f4", "f5", "f3", "f4", "f5"}));
}

// With one entry the middle is 1 / 2 = 0, so the same bouquet comes back each time. Only one order
// opens here, not four.
TEST_F(FarmBouquets, ASingleFixedBouquetIsAskedForEveryTime) {
    set_fixed({"rose;tulip"});
    Farm& farm = enter(location);
    ASSERT_EQ(farm.bouquet_count(), 1);
    // Placed before the replacements, so the checks after the loop show that a new order takes
    // over the position and arranged state of the one it replaces.
    farm.bouquet(0).set_position({300, 200});
    for (int n = 0; n < 3; ++n) {
        farm.make_bouquet(0);
        EXPECT_EQ(flowers(farm.bouquet(0)), (Names{"rose", "tulip"}));
    }
    EXPECT_EQ(farm.bouquet(0).position(), (tarvo::math::Point2<int>(300, 200)));
    EXPECT_TRUE(farm.bouquet(0).is_arranged());
    farm.refill_bouquets(); // orders there: none added
    EXPECT_EQ(farm.bouquet_count(), 1);
}

TEST_F(FarmBouquets, TheEarliestRuleServesOnceItsDayIsReachedTheLatestBefore) {
    struct Case {
        int first_day;
        int second_day;
        int days_played;
        const char* flower;
    };
    // After 7 days both rules have started and the earlier one, rose, serves. After 1 day neither
    // day 3 nor day 5 is reached, so the latest rule, tulip, serves. After exactly 3 days the day
    // 3 rule already counts as reached.
    const Case cases[] = {{0, 5, 7, "rose"}, {3, 5, 1, "tulip"}, {3, 5, 3, "rose"}};
    enter(location);
    own({"rose", "tulip"});
    for (const Case& c : cases) {
        set_random({"rose", "tulip"}, {{c.first_day, {{"rose", "1"}}}, {c.second_day, {{"tulip", "1"}}}});
        // A separate farm for each case starts its day count afresh; one shared farm would carry
        // the days of earlier cases along.
        Farm farm(&game, location);
        for (int day = 0; day < c.days_played; ++day)
            farm.end_day();
        farm.refill_bouquets(); // no fixed bouquets: four orders, each random
        ASSERT_EQ(farm.bouquet_count(), 4);
        EXPECT_EQ(flowers(farm.bouquet(0)), (Names{c.flower, c.flower, c.flower})) << c.days_played;
    }
}

// The weights 1, 1 and 2 add up to 4. The cases sit on both sides of each limit: 8191 gives x =
// 0.99991 and three flowers, 8192 gives 1.00003 and four.
TEST_F(FarmBouquets, TheOrderSizeFollowsTheThreeWeights) {
    set_random({"rose"}, {{0, {{"rose", "1"}}, {"1", "1", "2"}}});
    Farm& farm = enter(location);
    own({"rose"});
    // Opens the orders first, so that make_random_bouquet(0) has an order at index 0 to replace.
    farm.refill_bouquets();
    struct Case {
        int rand;
        int flowers;
    };
    // x = 4 * rand / 32767: 3 up to 1, 4 up to 2, then 5.
    const Case cases[] = {{0, 3}, {8191, 3}, {8192, 4}, {16383, 4}, {16384, 5}, {32767, 5}};
    for (const Case& c : cases) {
        // The first forced value decides the size. The zeros after it serve the flower draws,
        // which can only give rose.
        platform::ForcedCrtRand forced({c.rand, 0, 0, 0, 0, 0});
        ASSERT_TRUE(farm.make_random_bouquet(0));
        EXPECT_EQ(farm.bouquet(0).flower_count(), c.flowers) << c.rand;
    }
}

TEST_F(FarmBouquets, FlowersNeverOwnedOrWeighingNothingAreNeverAskedFor) {
    set_fixed({"f0", "f1", "f2", "f3", "f4", "f5"});
    // Rose has the greater weight but is not owned, and lily is owned but has no weight, so at
    // first no flower passes both tests.
    set_random({"rose", "tulip", "lily"}, {{0, {{"rose", "2"}, {"tulip", "1"}}}});
    Farm& farm = enter(location);
    own({"lily"}); // owned, but of no weight in the rule
    farm.make_bouquet(0);
    farm.make_bouquet(0); // the fixed list is used up
    // A failed random draw returns false and leaves the order as it was, still holding f1 from the
    // opening.
    EXPECT_FALSE(farm.make_random_bouquet(1));
    EXPECT_EQ(first_flower(farm.bouquet(1)), "f1");
    farm.make_bouquet(1); // no random order: the fixed list restarts at its middle
    EXPECT_EQ(first_flower(farm.bouquet(1)), "f3");

    own({"tulip"});
    platform::crt_srand(9);
    // Tulip is now the only flower both owned and weighted. Twenty draws would very likely show a
    // rose if its weight counted without ownership.
    for (int n = 0; n < 20; ++n) {
        ASSERT_TRUE(farm.make_random_bouquet(2));
        EXPECT_EQ(flowers(farm.bouquet(2)), (Names{"tulip", "tulip", "tulip"}));
    }
    EXPECT_EQ(farm.owned_flowers(), (std::set<std::string>{"lily", "tulip"}));
}

TEST_F(FarmBouquets, AnOrderPaysItsPriceByTheSkillAndTheDifficulty) {
    managers.set_common("root/common", "bouquet_price_k", "1.0");
    managers.set_common("root/products/apple", "price", "40");
    set_fixed({"apple"});
    const auto skills = fixture_document(R"(<character>
  <skills><trade><level><sell_goods k="0.1"/></level></trade></skills>
  <skill_limits sell_goods="0.1"/>
</character>)");
    game.skills() = Skills(skills);
    game.skills().raise("sell_goods", 0.1f);
    SoldLog log;
    game.events().add(&log);
    Farm& farm = enter(location);
    struct Case {
        const char* sell_k;
        int paid;
    };
    for (const Case c : {Case{"1.0", 44}, Case{"0.9", 40}}) {
        managers.set_common("root/difficult/dif_0_casual", "sell_price", c.sell_k);
        DifficultyTable table;
        // The skill is already raised here, yet the price stays 40: skill and difficulty enter
        // only when the order is submitted.
        EXPECT_EQ(farm.bouquet(0).price(), 40);
        const int money = game.money();
        set_difficulty_table(&table);
        farm.submit_bouquet(farm.bouquet(0));
        // The table is a local of this loop pass, so it is withdrawn before it is destroyed and no
        // pointer to it is left behind.
        set_difficulty_table(nullptr);
        EXPECT_EQ(game.money(), money + c.paid) << c.sell_k;
        EXPECT_EQ(log.sold.back(), c.paid);
        EXPECT_EQ(flowers(farm.bouquet(0)), Names{"apple"}); // replaced by the next bouquet
    }

    // An order that is not the farm's pays nothing but still counts its flowers.
    const int points = farm.auto_bouquet_level().points();
    const int money = game.money();
    // A copy has the same flowers and price but is another object, so submitting it does not count
    // as submitting the farm's own order.
    const BouquetOrder stranger = farm.bouquet(0);
    farm.submit_bouquet(stranger);
    EXPECT_EQ(game.money(), money);
    EXPECT_EQ(farm.auto_bouquet_level().points(), points + stranger.flower_count());
    game.events().remove(&log);
}

// Entering takes f0 to f3 and make_bouquet takes f4, so the fixed list is used up and order 1 is
// random before the clearing.
TEST_F(FarmBouquets, ClearingForgetsOwnedFlowersAndStartsTheFixedListAgain) {
    set_fixed({"f0", "f1", "f2", "f3", "f4"});
    set_random({"rose"}, {{0, {{"rose", "1"}}}});
    Farm& farm = enter(location);
    own({"rose"});
    farm.make_bouquet(0);
    farm.make_random_bouquet(1);
    ASSERT_FALSE(farm.owned_flowers().empty());
    // No refill follows, so clear_bouquets itself must open the four orders again. They take f0 to
    // f3, which leaves 4 as the next index.
    farm.clear_bouquets();
    EXPECT_TRUE(farm.owned_flowers().empty());
    Names offered;
    for (int i = 0; i < 4; ++i)
        offered.push_back(first_flower(farm.bouquet(i)));
    EXPECT_EQ(offered, (Names{"f0", "f1", "f2", "f3"}));
    EXPECT_EQ(farm.next_bouquet_set(), 4);
}
