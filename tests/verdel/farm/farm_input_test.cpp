// Clicks on the field: products lying on the ground, pests and their target
// markers, combos and damage, the cursor kinds, and pests that fail to start.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "platform/message_box.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/flying_product.h"
#include "verdel/items/product.h"
#include "verdel/items/weapon.h"
#include "verdel/model/controller.h"
#include "verdel/model/game_events.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/skills.h"
#include "verdel/support/fixture_document.h"
#include "verdel/support/pest_fixture.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;
using tarvo::math::Vector2;

namespace {

// Each combo event adds one entry to both vectors, so equal indexes in combo_hits and
// combo_factors belong to the same hit.
struct EventLog : GameEventsListener {
    std::vector<float> combo_factors;
    std::vector<int> combo_hits;
    int killed = 0;
    int gathered = 0;
    void on_bug_combo(Bug*, int hits, float factor) override {
        combo_hits.push_back(hits);
        combo_factors.push_back(factor);
    }
    void on_bug_killed(Bug*) override { ++killed; }
    void on_product_gathered(VisualObject*, Product*) override { ++gathered; }
};

// Gives the beetle 1000 life, so that a test can hit it many times without killing it. The
// destructor takes the log out of the game's events before the log member is destroyed.
struct FarmInput : PestFixture {
    EventLog log;
    FarmInput() {
        game.events().add(&log);
        managers.set_common("root/bugs/beetle", "life", "1000");
    }
    ~FarmInput() override { game.events().remove(&log); }

    bool last_click_useful() const { return game.target_clicks_medal_manager()->useful_click(); }

    // Uses EXPECT because gtest's fatal ASSERT macros cannot be used in a function that returns a
    // value.
    std::shared_ptr<Bug> add_bug(int x, int y) {
        auto bug = farm.add_bug("beetle", {x, y});
        EXPECT_TRUE(bug);
        return bug;
    }

    // An apple thrown from one point to another, holding a way-map mark where it lands.
    std::shared_ptr<FlyingProduct> drop_apple(const Point2<int>& from, const Point2<int>& to) {
        auto product = std::make_shared<Product>();
        product->set_name("apple");
        auto controller = std::make_shared<DropProductController>(from, to);
        // The farm and the flying product share this controller: the farm's step advances it and
        // the product takes its position from it.
        farm.controllers().add(controller);
        Vegetation plant;
        plant.set_kind("rose");
        // The mark occupies the landing cell from the moment of the throw. The product keeps the
        // mark's number, so that picking it up can free the cell again.
        const int32_t mark = farm.way_map().add_mark(to, 10);
        auto flying = std::make_shared<FlyingProduct>(mark, controller, product, plant);
        farm.add_flying_product(flying);
        return flying;
    }

    // An apple that has landed at the point.
    std::shared_ptr<FlyingProduct> lay_apple(const Point2<int>& at) {
        // The throw starts and ends at the same point, so one follow_controller() call puts the
        // apple in place without any farm step.
        auto flying = drop_apple(at, at);
        flying->follow_controller();
        return flying;
    }

    // The category may not exist while nothing is stored, and that counts as zero products.
    int farm_products() {
        InventoryCategory* category = farm.inventory().find_category("product");
        return category ? category->total_count() : 0;
    }

    // A point of the pest's click square outside its target marker.
    static Point2<int> off_target(const Bug& bug) {
        // The marker lies at target_offset from the square's top left corner, so that corner is
        // inside it only when the offset is (0, 0). Then the opposite corner is used, at r - 1
        // because the square excludes its right and bottom edges. For a pest at (200, 200) with
        // radius 40 the choice is (160, 160) or (239, 239).
        const Point2<int> at = round_to_point(bug.position());
        const int r = bug.click_radius();
        const Point2<int> corner(at.x() - r, at.y() - r);
        const Point2<int>& o = bug.target_offset();
        const bool corner_in_marker = o.x() == 0 && o.y() == 0;
        return corner_in_marker ? Point2<int>(at.x() + r - 1, at.y() + r - 1) : corner;
    }
    // A point inside the pest's target marker.
    static Point2<int> on_target(const Bug& bug) {
        // Goes 12 pixels right and down from the marker's top left corner, which keeps the point
        // off the marker's edges.
        const Point2<int> at = round_to_point(bug.position());
        const int r = bug.click_radius();
        return {at.x() - r + bug.target_offset().x() + 12, at.y() - r + bug.target_offset().y() + 12};
    }
};

} // namespace

// The radius is 25 and the truncated distance must be less. Offsets 15 and 20 give exactly 25 and
// miss; 19 and 16 give the root of 617, about 24.8, and hit. Only that case picks the apple, hence
// one gathered event at the end.
TEST_F(FarmInput, AProductIsPickedUpOnlyWithinItsRadiusAndWhileThereIsRoom) {
    struct Case {
        Point2<int> click;
        bool manual_work;
        bool storage_full;
        bool picked;
    };
    const Point2<int> at(400, 300);
    const Case cases[] = {
        {{400 + 25, 300}, true, false, false}, // 25 px: not nearer than the radius
        {{400 + 15, 300 + 20}, true, false, false},
        {{400 + 19, 300 + 16}, true, false, true}, // 24.8 px, truncated to 24
        {{400, 300}, true, true, false},
        {{400, 300}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x() << ", " << c.click.y());
        const int experience = game.experience();
        farm.set_manual_work_enabled(c.manual_work);
        std::vector<std::shared_ptr<Product>> filler;
        if (c.storage_full)
            for (int i = 0; i < farm.product_capacity(); ++i) {
                filler.push_back(std::make_shared<Product>());
                filler.back()->set_name("apple");
                farm.inventory().add_item(filler.back());
            }
        // Counted after the filling, so that in the full case the filler apples are part of the
        // starting number.
        const int before = farm_products();
        const auto flying = lay_apple(at);
        const WayMap::NodeIndex cell = farm.way_map().cell_at(at.x(), at.y());

        farm.click(c.click);
        EXPECT_EQ(last_click_useful(), c.picked);
        EXPECT_EQ(farm.flying_products().empty(), c.picked);
        EXPECT_EQ(flying->product()->is_claimed(), c.picked);
        EXPECT_EQ(farm_products(), before + (c.picked ? 1 : 0));
        EXPECT_EQ(game.experience(), experience + (c.picked ? flying->product()->experience() : 0));
        EXPECT_EQ(farm.way_map().is_free(cell.column, cell.row), c.picked);
        EXPECT_EQ(flying->controller() == nullptr || flying->controller()->finished(), c.picked);
        // The cursor asks no room: a product left for want of it still shows.
        EXPECT_EQ(farm.cursor_kind_at(c.click), c.manual_work && c.storage_full ? 2 : 0);

        for (const auto& product : filler)
            farm.inventory().remove_items(*product, 1);
        // Four cases leave their apple on the field, where the next case's click could pick it up.
        // The list is cleared and the way map set up anew, so that the landing cell starts free
        // each time.
        const_cast<std::list<std::shared_ptr<FlyingProduct>>&>(farm.flying_products()).clear();
        farm.way_map().init(800, 600, 25, 15);
    }
    EXPECT_EQ(log.gathered, 1);
}

// Nothing draws while a demo replays headless: the farm's step alone must carry a thrown product
// to where the player sees it and clicks it.
TEST_F(FarmInput, AThrownProductIsWhereItsControllerIsWithoutBeingDrawn) {
    const Point2<int> from(100, 100);
    const Point2<int> to(300, 400);
    const auto flying = drop_apple(from, to);
    farm.update(0.01f);
    EXPECT_FALSE(flying->has_landed());
    // (0, 0) would mean that the product had not yet taken any position from its controller.
    EXPECT_NE(flying->position(), Vector2<float>(0, 0)) << "it left from the plant";
    // The limit of 1000 steps, 10 seconds of farm time, ends the loop even if the product never
    // lands; the ASSERT below then reports it.
    for (int step = 0; step < 1000 && !flying->has_landed(); ++step)
        farm.update(0.01f);
    ASSERT_TRUE(flying->has_landed());
    EXPECT_EQ(flying->position(), Vector2<float>(300, 400));
    farm.click(to);
    EXPECT_TRUE(farm.flying_products().empty()) << "picked where it landed";
}

TEST_F(FarmInput, APestSquareTakesItsLeftAndTopEdgesButNotItsRightAndBottom) {
    struct Case {
        Point2<int> click;
        bool hit;
    };
    // Click radius 25 at (100, 100): the square runs from 75 to 124 both ways.
    const Case cases[] = {
        {{75, 75}, true}, {{124, 124}, true}, {{125, 100}, false}, {{100, 125}, false}, {{74, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x() << ", " << c.click.y());
        // Each case gets an unhurt pest without a marker. It is removed at the end of the pass, so
        // that it cannot take the next click or change the next cursor.
        const auto bug = add_bug(100, 100);
        farm.click(c.click);
        EXPECT_EQ(bug->life() < bug->max_life(), c.hit);
        EXPECT_EQ(last_click_useful(), c.hit);
        EXPECT_EQ(farm.cursor_kind_at(c.click), c.hit ? 6 : 0);
        farm.remove_bug(bug.get());
    }
    EXPECT_TRUE(farm.bugs().empty());
}

// With radius 25 the squares span x from 75 to 124 and from 105 to 154, so x = 115 lies in both;
// the far pest's begins at 275. The one click makes two combo steps, in the order the pests were
// added, and gives both a marker.
TEST_F(FarmInput, OneClickHitsEveryPestWhoseSquareHoldsItEachWithItsOwnComboStep) {
    const auto left = add_bug(100, 100);
    const auto right = add_bug(130, 100);
    const auto far = add_bug(300, 100);
    farm.click({115, 100}); // neither shows a marker yet: both count as target hits
    EXPECT_LT(left->life(), left->max_life());
    EXPECT_LT(right->life(), right->max_life());
    EXPECT_EQ(far->life(), far->max_life());
    EXPECT_EQ(log.combo_hits, (std::vector<int>{1, 2}));
    EXPECT_EQ(farm.combo_count(), 2);
    EXPECT_TRUE(left->has_target());
    EXPECT_TRUE(right->has_target());
}

// Hits 1 and 2 come before the first combo and have factor 1, hits 3 and 4 reach the count of 3
// and have 1.5, hits 5 and 6 reach 5 and have 2. Together that is 10 times the plain damage.
TEST_F(FarmInput, CombosRaiseTheDamageFactorAndAMissResetsThem) {
    managers.set_common("root/combo_set/combo.00001", "comobos_count", "3");
    managers.set_common("root/combo_set/combo.00001", "damage", "1.5");
    managers.set_common("root/combo_set/combo.00002", "comobos_count", "5");
    managers.set_common("root/combo_set/combo.00002", "damage", "2.0");
    managers.set_common("root/combo_set", "combos_count", "2");
    managers.set_common("root/bugs/beetle", "click_radius", "40");
    ASSERT_EQ(game.combos().size(), 2u);
    // A fixed seed makes the run repeatable, marker places included.
    platform::crt_srand(5);
    const auto bug = add_bug(200, 200);
    // Read before the first click, as the damage without any combo factor, against which the later
    // losses are measured.
    const float damage = farm.attack_damage(*bug);
    farm.click(on_target(*bug)); // no marker: a target hit
    for (int i = 0; i < 5; ++i)
        farm.click(on_target(*bug));
    EXPECT_EQ(log.combo_factors, (std::vector<float>{1.0f, 1.0f, 1.5f, 1.5f, 2.0f, 2.0f}));
    const float taken = bug->max_life() - bug->life();
    EXPECT_FLOAT_EQ(taken, damage * (1 + 1 + 1.5f + 1.5f + 2 + 2));

    const float before = bug->life();
    // A click inside the square but off the marker still hurts the pest, at factor 1. It also
    // takes the marker away, sets the count to 0 and leaves the combo timer at its full time.
    farm.click(off_target(*bug));
    EXPECT_EQ(farm.combo_count(), 0);
    EXPECT_FALSE(bug->has_target());
    EXPECT_FLOAT_EQ(before - bug->life(), damage);
    EXPECT_FLOAT_EQ(farm.combo_timer(), farm.combo_time());
    farm.click(on_target(*bug)); // no marker after a miss: a hit, the count starts again
    EXPECT_EQ(log.combo_hits.back(), 1);
    EXPECT_EQ(log.combo_factors.back(), 1.0f);
}

// The factors multiply: 1.2 for attack, 1.3 for the beetle skill and 2.5 for the rake give 3.9.
// The other pest has no skill of its own, so it gets 1.2 * 2.5 = 3.
TEST_F(FarmInput, DamageMultipliesTheAttackSkillsAndTheWeapon) {
    const auto skills_document = fixture_document(R"(<character>
  <skills><fight><level><attack k="0.2"/><attack_specific_beetle k="0.3"/></level></fight></skills>
  <skill_limits attack="0.2" attack_specific="0.3"/>
</character>)");
    game.skills() = Skills(skills_document);
    game.skills().raise("attack", 0.2f);
    game.skills().raise("attack_specific_beetle", 0.3f);
    auto rake = std::make_shared<Weapon>();
    rake->load_config("rake");
    game.set_weapon(rake);
    const auto bug = add_bug(100, 100);
    EXPECT_FLOAT_EQ(farm.attack_damage(*bug), 1.2f * 1.3f * 2.5f);
    const auto other = farm.add_bug("krot", {300, 300});
    ASSERT_TRUE(other);
    EXPECT_FLOAT_EQ(farm.attack_damage(*other), 1.2f * 2.5f);
}

TEST_F(FarmInput, AKilledPestIsReportedOnceAndGivesItsExperienceOnce) {
    // Replaces the fixture's 1000 and must be set before the pest is added, so that one click
    // kills it.
    managers.set_common("root/bugs/beetle", "life", "1");
    const auto bug = add_bug(100, 100);
    const int experience = game.experience();
    farm.click({100, 100});
    // No farm.update() runs between the clicks, so the dead pest is still on the field for the
    // second one. Neither the kill nor the experience may be counted again.
    farm.click({100, 100}); // before the step takes the dead pest away
    EXPECT_TRUE(bug->is_dead());
    EXPECT_EQ(log.killed, 1);
    EXPECT_EQ(game.experience(), experience + bug->exp());
}

// Both targets are clicked at their exact centres, so only the switch can be the reason that
// neither the pest nor the apple reacts.
TEST_F(FarmInput, ManualWorkOffLeavesProductsAndPestsAlone) {
    const auto bug = add_bug(100, 100);
    lay_apple({400, 300});
    farm.set_manual_work_enabled(false);
    farm.click({100, 100});
    farm.click({400, 300});
    EXPECT_EQ(bug->life(), bug->max_life());
    EXPECT_EQ(farm.flying_products().size(), 1u);
    EXPECT_FALSE(last_click_useful());
    EXPECT_EQ(farm.cursor_kind_at({100, 100}), 0);
}

TEST_F(FarmInput, TheCursorTakesTheFirstKindThatApplies) {
    add_bug(100, 100);
    add_bug(110, 100);
    EXPECT_EQ(farm.cursor_kind_at({105, 100}), 6);
    // The same question again must get the same answer: asking for the cursor changes nothing on
    // the field.
    EXPECT_EQ(farm.cursor_kind_at({105, 100}), 6);
    // Kind 2 for something to pick up is found before kind 6 for a pest, even though both pests'
    // squares hold this point.
    lay_apple({105, 100}); // a product on the pest wins
    EXPECT_EQ(farm.cursor_kind_at({105, 100}), 2);
    EXPECT_EQ(farm.cursor_kind_at({600, 500}), 0);
}

TEST_F(FarmInput, RemovingAPestTakesItsEntryOnly) {
    const auto first = add_bug(100, 100);
    const auto second = add_bug(200, 100);
    // Belongs to the same farm but was never added to it, so removing it must leave both entries
    // in place.
    Bug stranger(&farm);
    farm.remove_bug(&stranger);
    EXPECT_EQ(farm.bugs().size(), 2u);
    farm.remove_bug(first.get());
    ASSERT_EQ(farm.bugs().size(), 1u);
    EXPECT_EQ(farm.bugs().front(), second);
}

namespace {
// No "root/bug/target" picture: a pest cannot initialise here.
struct FarmWithoutPestPictures : FarmItemsFixture {};
} // namespace

// A pest that fails to start gives a null pointer, is kept out of the farm's list and is reported
// in exactly one message box that names its kind.
TEST_F(FarmWithoutPestPictures, APestThatCannotStartIsReportedAndLeftOut) {
    // Must exist before add_bug is called, so that the box is recorded and its text, caption and
    // type can be checked.
    platform::MessageBoxRecorder boxes;
    Farm& farm = enter();
    EXPECT_EQ(farm.add_bug("beetle", {100, 100}), nullptr);
    EXPECT_TRUE(farm.bugs().empty());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].text, "Can't init bug: beetle");
    EXPECT_EQ(boxes.records()[0].caption, "Error");
    EXPECT_EQ(boxes.records()[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
}
