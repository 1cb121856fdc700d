// The helper's targets and its choice among them: weights by skill and
// chance, the whistle's pause and exclusion, following a pest, gathering
// within the storage's room, and the way home.
#include <gtest/gtest.h>

#include "verdel/farm/flying_product.h"
#include "verdel/farm/helper_fixture.h"
#include "verdel/farm/helper_target.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/progress/skills.h"

using tarvo::verdel::HelperTarget;
using tarvo::verdel::HelperTargetAttackBug;
using tarvo::verdel::HelperTargetController;
using tarvo::verdel::Product;
using tarvo::verdel::WayMap;
using Events = std::vector<std::string>;

namespace {

struct HelperWork : HelperFixture {
    // Belongs to the helper, which the base fixture has made by the time this reference is bound.
    HelperTargetController& controller = helper->target_controller();

    // The player's level in each helper skill.
    void skill_levels(int product, int pour, int attack) {
        // The 3 counts the pairs of name and level that follow it. They are written as attack,
        // pour, product, the reverse of the parameters' order.
        const std::string bytes = tarvo::test::Bytes{}
                                      .i32(0)
                                      .i32(0)
                                      .i32(0)
                                      .i32(3)
                                      .str("helper_attack")
                                      .i32(attack)
                                      .str("helper_pour")
                                      .i32(pour)
                                      .str("helper_product")
                                      .i32(product)
                                      .data;
        tarvo::test::MemoryIn in(bytes);
        tarvo::verdel::read_skills(in.stream, game.skills());
    }
    std::shared_ptr<Product> product(const std::string& name) {
        auto made = std::make_shared<Product>();
        made->set_name(name);
        return made;
    }
    // A landed product lying at (0, 0).
    std::shared_ptr<Product> ground_product() {
        auto apple = product("apple");
        // With no controller to follow, the product has landed from the start, and the id -1 means
        // that it has no mark.
        farm.add_flying_product(std::make_shared<tarvo::verdel::FlyingProduct>(-1, nullptr, apple,
                                                                                tarvo::verdel::Vegetation()));
        return apple;
    }
    // The storage holds ten products: after 9 there is room for one more, after 10 for none.
    void fill_storage(int count) {
        for (int i = 0; i < count; ++i)
            farm.inventory().add_item(product("pear"));
    }
    template <class Target>
    Target* target_as() {
        // Gives null both when there is no target and when the target is of another type.
        return dynamic_cast<Target*>(controller.target());
    }
    // The choice with the given draws.
    void choose(std::vector<int> draws) {
        // The draws are in force for this one choice only and end with the function.
        platform::ForcedCrtRand forced(std::move(draws));
        controller.choose_target();
    }
};

} // namespace

TEST_F(HelperWork, AWeightOfATenthTakesItsCandidateFor3277Of32768Draws) {
    field_bug(600, 300);
    const struct {
        int draw;
        int kind;
    } cases[] = {{0, HelperTargetController::attack},
                 {3276, HelperTargetController::attack},
                 {3277, HelperTargetController::nothing},
                 {32767, HelperTargetController::nothing}};
    for (const auto& c : cases) {
        // Without this the target of the case before would still be there and the choice would not
        // start afresh.
        controller.clear_target();
        choose({c.draw});
        // A weight of 0.1 covers 0.1 x 32768 = 3276.8 draws, so 0 to 3276 take the pest and 3277
        // is the first to miss it.
        EXPECT_EQ(controller.current_kind(), c.kind) << c.draw;
        EXPECT_EQ(target_as<HelperTargetAttackBug>() != nullptr, c.kind == HelperTargetController::attack);
        EXPECT_NE(controller.target(), nullptr) << "without work the helper walks";
    }
    // One sound for each of the two cases that attack; walking about asks for none of these.
    EXPECT_EQ(sound_requests("helper_targets_bug"), 2);
}

TEST_F(HelperWork, CandidatesAreTriedByWeightThenNearestFirst) {
    field_bug(700, 300); // 450 px away
    ground_product();    // at (0, 0), 390 px away
    const struct {
        // At level 0 both candidates weigh 0.1 and the nearer product is tried first. Level 4
        // lifts the attack to 0.5, so it is tried before the product although the pest is farther
        // away.
        int attack_level;
        int draw; // taken by either at weight 0.5, by neither at 0.1
        int kind;
    } cases[] = {{0, 0, HelperTargetController::products}, {4, 6000, HelperTargetController::attack},
                 {0, 6000, HelperTargetController::nothing}};
    for (const auto& c : cases) {
        skill_levels(0, 0, c.attack_level);
        controller.clear_target();
        // Each candidate may use up a draw, so there is one for each. 6000 of 32768 is about 0.18:
        // too high for a weight of 0.1, low enough for 0.5.
        choose({c.draw, c.draw});
        EXPECT_EQ(controller.current_kind(), c.kind) << c.attack_level << " " << c.draw;
    }
}

TEST_F(HelperWork, AWhistlePausesTheChoiceThenAvoidsTheWhistledKindFor10Seconds) {
    field_bug(600, 300);
    helper->whistle();
    // 749 ms is the last moment of the pause; the single millisecond added below ends it.
    clock.advance_ms(749);
    choose({32767});
    EXPECT_EQ(controller.target(), nullptr) << "no choice within 750 ms";
    clock.advance_ms(1);
    // The highest possible draw misses any weight below 1, so taking the pest here shows that the
    // whistle has raised its weight.
    choose({32767});
    EXPECT_EQ(controller.current_kind(), HelperTargetController::attack) << "weights above 1 always take";

    // This whistle interrupts an attack, so it drops the target and makes attack the avoided kind.
    helper->whistle(); // while attacking
    EXPECT_EQ(controller.target(), nullptr);
    clock.advance_ms(750);
    // Draw 0 takes any candidate with a weight above 0, so finding nothing means that the weight
    // is exactly 0.
    choose({0});
    EXPECT_EQ(controller.current_kind(), HelperTargetController::nothing) << "the whistled kind weighs 0";
    // 750 + 9249 = 9999 ms since the whistle, one short of the 10 s; the last millisecond below
    // lets the kind back in.
    clock.advance_ms(9249);
    controller.clear_target();
    choose({0});
    EXPECT_EQ(controller.current_kind(), HelperTargetController::nothing);
    clock.advance_ms(1);
    controller.clear_target();
    choose({0});
    EXPECT_EQ(controller.current_kind(), HelperTargetController::attack);
}

TEST_F(HelperWork, AnExhaustedHelperGoesHomeWithoutSounds) {
    field_bug(600, 300);
    helper->feed();
    helper->step(0);
    // The whole hunger time passes in one step after the feeding; the check below makes sure that
    // this was enough.
    helper->step(helper->hunger_time());
    ASSERT_TRUE(helper->is_exhausted());
    const int sounds_before = sound_requests("helper_targets");
    choose({0});
    // The kind and the target can differ: the kind says what was chosen, while the target is the
    // way home.
    EXPECT_EQ(controller.current_kind(), HelperTargetController::attack) << "taken, but no target made";
    EXPECT_EQ(sound_requests("helper_targets"), sounds_before);
    auto* home = target_as<tarvo::verdel::HelperTargetGoHome>();
    ASSERT_NE(home, nullptr);
    // Column 32 is the last of the 33, and row 20 is the one the helper stands on, so it leaves
    // straight to the side.
    EXPECT_EQ(home->path().back(), (WayMap::NodeIndex{32, 20}));
    HelperTarget* kept = controller.target();
    choose({0});
    // Compares addresses: the same target has to stay, not an equal one made anew.
    EXPECT_EQ(controller.target(), kept) << "the way home goes on while its path does";
}

TEST_F(HelperWork, GoingHomeFromTheHomeColumnSetsTheHelperAtHome) {
    helper->set_position({800, 300});
    // x 800 is column 800 / 25 = 32, the home column already. Making the target is enough to set
    // the helper at home; no update follows.
    tarvo::verdel::make_go_home_target(&farm, helper->cell(), helper.get());
    EXPECT_TRUE(helper->is_at_home());
}

TEST_F(HelperWork, APestIsFollowedWithin30PixelsAndPlannedForBeyond) {
    auto bug = field_bug(400, 300); // cell (16, 20), its mark round it
    helper->remove_mark(); // as the choice does
    auto target = tarvo::verdel::make_attack_target(&farm, helper->cell(), bug);
    ASSERT_FALSE(target->is_done());
    const WayMap::NodeIndex goal = target->path().back();
    EXPECT_NE(goal, (WayMap::NodeIndex{16, 20})) << "beside the pest's mark";
    // Exactly 30 pixels from where the pest stood when the path was planned, which still counts as
    // within reach of the old path.
    move_bug(*bug, 430, 300);
    target->update(0.033f);
    EXPECT_EQ(target->path().back(), goal) << "followed without planning";
    // Only 1 pixel from the last place but 31 from x 400, so the distance is measured from the
    // planned position and small moves add up.
    move_bug(*bug, 431, 300);
    target->update(0.033f);
    EXPECT_EQ(target->path().front(), (WayMap::NodeIndex{10, 20})) << "planned from the next cell";
    // x 431 falls into column 17, as 431 / 25 = 17.24, and y 300 into row 20.
    EXPECT_EQ(target->path().back(), (WayMap::NodeIndex{17, 20})) << "its own cell, the pest's mark aside";
    // The mark is lifted for the planning and must be put back, or the pest's cell would stay open
    // to other paths.
    EXPECT_FALSE(farm.way_map().is_free(17, 20)) << "the pest is marked again";
}

TEST_F(HelperWork, APestInRangeIsHitFromWhereTheHelperStandsAndKilledOnce) {
    // A life of 2 takes two hits, as each takes away 1.
    managers.set_common("root/bugs/beetle", "life", "2");
    managers.set_common("root/bugs/beetle", "exp", "7");
    auto bug = field_bug(300, 300); // 50 px away
    helper->remove_mark(); // as the choice does
    auto target = tarvo::verdel::make_attack_target(&farm, helper->cell(), bug);
    // There is still a path to walk, so the hit below comes from being in range and not from
    // having arrived.
    ASSERT_FALSE(target->path().empty());
    const int experience = game.experience();
    target->update(0.033f);
    EXPECT_FLOAT_EQ(bug->life(), 1.0f);
    EXPECT_FALSE(helper->can_attack());
    target->update(0.033f);
    EXPECT_FLOAT_EQ(bug->life(), 1.0f) << "the attack period has not passed";
    helper->restart_attack_cooldown();
    controller.restart(); // no work of its own meanwhile
    // 20 steps of 0.033 s make 0.66 s, enough for the helper to be able to attack again.
    for (int i = 0; i < 20; ++i)
        helper->step(0.033f);
    // Drops whatever was logged during those steps, so that the list below holds only what this
    // target reports.
    log.events.clear();
    target->update(0.033f);
    // The pest is dead after the update before this one; another must not report the kill or give
    // the experience again.
    target->update(0.033f);
    EXPECT_TRUE(bug->is_dead());
    EXPECT_TRUE(target->is_done());
    EXPECT_EQ(log.events, Events{"killed"});
    EXPECT_EQ(game.experience(), experience + 7);
    target->update(0.033f);
    EXPECT_EQ(log.events, Events{"killed"});
}

TEST_F(HelperWork, APlantsProductsAreGatheredWhileTheStorageHasRoom) {
    // Three nodes, so that three apples can hang at once.
    managers.set_common("root/vegetations/rose/nodes", "nodes_count", "3");
    tarvo::verdel::Ridge& ridge = add_ridge({500, 450});
    ridge.attach(&farm);
    tarvo::verdel::Vegetation& rose = *ridge.vegetation();
    for (int i = 0; i < 3; ++i)
        rose.products().grow("apple");
    ASSERT_EQ(rose.products().hanging_products().size(), 3u);
    const Product* first = rose.products().hanging_products().front().get();
    // Leaves room for a single product, so the limit is reached by the first one gathered.
    fill_storage(9);
    const int experience = game.experience();

    helper->remove_mark(); // as the choice does
    auto target = tarvo::verdel::make_gather_on_vegetation_target(helper->cell(), ridge.vegetation_ptr());
    ASSERT_FALSE(target->is_done());
    target->update(0.033f);
    EXPECT_EQ(rose.products().hanging_products().size(), 3u) << "nothing before the helper arrives";
    // An empty path is how a target knows that the helper has arrived, so clearing it saves the
    // walk.
    target->path().clear();
    target->update(0.033f);
    EXPECT_EQ(rose.products().hanging_products().size(), 2u);
    // The product that hung first is the one taken; it is looked for by address because all three
    // have the same name.
    EXPECT_TRUE(std::none_of(rose.products().hanging_products().begin(), rose.products().hanging_products().end(),
                             [&](const auto& p) { return p.get() == first; }));
    EXPECT_EQ(game.experience(), experience + first->experience());
    EXPECT_EQ(log.events, Events{"gathered"});
    // Two apples still hang, but 9 + 1 = 10 fills the storage and that ends the work.
    EXPECT_TRUE(target->is_done()) << "the storage is full";
}

TEST_F(HelperWork, AGatherTargetEndsWhenItsPlantLeavesItsRidge) {
    managers.set_common("root/vegetations/rose/nodes", "nodes_count", "1");
    tarvo::verdel::Ridge& ridge = add_ridge({500, 450});
    ridge.attach(&farm);
    ridge.vegetation()->products().grow("apple");
    helper->remove_mark(); // as the choice does
    auto target = tarvo::verdel::make_gather_on_vegetation_target(helper->cell(), ridge.vegetation_ptr());
    ASSERT_FALSE(target->is_done());
    ridge.remove_vegetation();
    // Losing the ridge ends the target at once, before any update.
    EXPECT_TRUE(target->is_done());
    target->path().clear();
    // Even an update that finds the helper arrived must gather nothing once the plant has gone.
    target->update(0.033f);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(HelperWork, AProductFromTheGroundGivesNoExperience) {
    auto apple = ground_product();
    const int experience = game.experience();
    helper->remove_mark(); // as the choice does
    auto target = tarvo::verdel::make_gather_product_target(&farm, helper->cell(), {0, 0}, apple, nullptr);
    ASSERT_FALSE(target->is_done());
    target->path().clear();
    target->update(0.033f);
    // Gathering claims the product itself, and the target is then done, as it was made for this
    // one alone.
    EXPECT_TRUE(apple->is_claimed());
    EXPECT_TRUE(target->is_done());
    EXPECT_EQ(farm.inventory().find_category("product")->total_count(), 1);
    // Unlike a product picked from a plant, which adds its own experience.
    EXPECT_EQ(game.experience(), experience);
    EXPECT_EQ(log.events, Events{"gathered"});
}

TEST_F(HelperWork, AFullStorageMakesNoProductCandidate) {
    ground_product();
    fill_storage(10);
    // Draw 0 would take any candidate with a weight above 0, so the full storage must have kept
    // the product out.
    choose({0});
    EXPECT_EQ(controller.current_kind(), HelperTargetController::nothing);
}
