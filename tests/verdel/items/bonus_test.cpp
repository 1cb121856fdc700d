/*
 * Checks how bonuses are looked up by name and applied to a game. A table hands out clones of the
 * bonuses added to it, and apply_bonuses() goes through a list of names, asking the game's own
 * table for each.
 */
#include "verdel/items/bonus.h"

#include <gtest/gtest.h>

#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"

using namespace tarvo::verdel;

namespace {

// Counts its applications in a counter its clones share.
class CountingBonus : public Bonus {
public:
    // The vector is shared and not copied, because the bonus that gets applied is a clone and the
    // test can only look at the vector it kept.
    explicit CountingBonus(std::shared_ptr<std::vector<Game*>> applied) : applied_(std::move(applied)) {}
    void apply(Game& game) override { applied_->push_back(&game); }
    std::shared_ptr<Bonus> clone() const override { return std::make_shared<CountingBonus>(applied_); }
    std::string name() const override { return "count"; }

private:
    std::shared_ptr<std::vector<Game*>> applied_;
};

// The fixture is the base class, so its setup is complete before the game is constructed.
struct Bonuses : GameFixture {
    Game game;
};

} // namespace

TEST_F(Bonuses, TheTableHoldsTheThreeKindsAndGivesClones) {
    const BonusTable table = make_bonus_table();
    for (const char* name : {"pour_all", "new_product_all", "add_water"}) {
        const auto found = table.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name(), name);
        // The first clone is still held here, so a second one cannot reuse its address and a
        // difference proves a new object.
        EXPECT_NE(found, table.find(name));
    }
    EXPECT_NE(std::dynamic_pointer_cast<AddWaterBonus>(table.find("add_water")), nullptr);
    EXPECT_EQ(table.find("rain"), nullptr);
}

TEST_F(Bonuses, AppliedInListOrderPassingOverUnknownNames) {
    auto applied = std::make_shared<std::vector<Game*>>();
    game.bonus_table() = make_bonus_table();
    game.bonus_table().add(CountingBonus(applied));
    apply_bonuses(game, {"count", "rain", "count"});
    // Two entries for three names: the repeated name is applied twice, and the unknown one between
    // them does not stop the list.
    EXPECT_EQ(*applied, (std::vector<Game*>{&game, &game}));
    apply_bonuses(game, {});
    apply_bonuses(game, {"rain", ""});
    EXPECT_EQ(applied->size(), 2u);
    EXPECT_TRUE(game.inventory().categories().empty());
}

TEST_F(Bonuses, WithoutACurrentFarmTheFarmBonusesDoNothing) {
    game.bonus_table() = make_bonus_table();
    apply_bonuses(game, {"add_water", "pour_all", "new_product_all"});
    EXPECT_TRUE(game.inventory().categories().empty());
}
