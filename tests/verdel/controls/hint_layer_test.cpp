// The hint layer's bars and floating texts: holding and fading, the screen
// clamp, texts stacking and keeping clear of the blocks over the field, bars
// leaving with their subject, and the free water delivery.
#include <gtest/gtest.h>

#include <iterator>

#include "kavo/support/recording_image.h"
#include "verdel/controls/hint_fixture.h"
#include "verdel/farm/heart_progress.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

struct HintLayerTest : HintFixture {
    const Impl::PestBar& only_pest_bar() const { return hints.pest_bars().begin()->second; }
};

} // namespace

TEST_F(HintLayerTest, APestBarHoldsOneSecondAfterItsLastHitThenFadesForHalfASecond) {
    const auto bug = field_bug(300, 300);
    for (int hit = 0; hit < 3; ++hit) {
        game.events().bug_hit(bug.get(), 1.0f);
        step(0.25f);
    }
    ASSERT_EQ(hints.pest_bars().size(), 1u);
    EXPECT_EQ(only_pest_bar().life, bug->life());
    // 0.25 s of the hold after the last hit went with the last step.
    for (int i = 0; i < 3; ++i)
        step(0.25f);
    EXPECT_FLOAT_EQ(only_pest_bar().hearts->alpha(), 1.0f);
    step(0.25f);
    ASSERT_EQ(hints.pest_bars().size(), 1u);
    EXPECT_FLOAT_EQ(only_pest_bar().hearts->alpha(), 0.5f);
    step(0.25f);
    EXPECT_TRUE(hints.pest_bars().empty());
}

TEST_F(HintLayerTest, APestBarFollowsItsPestAndStrongPestsShowTheBiggerRow) {
    managers.set_common("root/progresses/attack_bug", "max_hearts", "5");
    managers.set_common("root/progresses/attack_bug_strong", "max_hearts", "8");
    managers.set_common("root/bugs/beetle", "life", "9");
    const auto weak = field_bug(300, 300);
    game.events().bug_hit(weak.get(), 1.0f);
    managers.set_common("root/bugs/beetle", "life", "10"); // "strong_heart" is 10
    const auto strong = field_bug(500, 300);
    game.events().bug_hit(strong.get(), 1.0f);
    EXPECT_EQ(hints.pest_bars().at(weak.get()).hearts->max_hearts(), 5);
    EXPECT_EQ(hints.pest_bars().at(strong.get()).hearts->max_hearts(), 8);

    move_bug(*weak, 320.4f, 280.6f);
    step(0.1f);
    EXPECT_EQ(hints.pest_bars().at(weak.get()).position, Point2<int>(320, 281));
}

TEST_F(HintLayerTest, TextsAreKeptBetween150And800) {
    struct Case {
        int centre_x;
        int left;
    };
    // "abc" is 50 pixels wide with its margins: centred on x it starts at x - 25.
    const Case cases[] = {
        {780, 750}, // would end at 805
        {775, 750}, // ends at 800: moved all the same
        {774, 749}, {176, 151},
        {175, 150}, // starts at 150: set to 150
        {100, 150},
    };
    for (const Case& c : cases) {
        hints.add_floating_text("root/float_points/font", hint_colors::white, L"abc", {c.centre_x, 300});
        EXPECT_EQ(last_text().spot->position(), Point2<int>(c.left, 290)) << c.centre_x;
    }
}

// "abc" is 50 x 20: centred on (x, 300) it stands at (x - 25, 290).
TEST_F(HintLayerTest, TextsOfAFewMomentsStackNewestLowestInsteadOfPilingUp) {
    const auto add = [&](int centre_x) {
        hints.add_floating_text("root/float_points/font", hint_colors::white, L"abc", {centre_x, 300});
    };
    const auto top_of = [&](size_t index) { return std::next(hints.floating_texts().begin(), index)->spot->position().y(); };
    add(400);
    step(0.1f); // risen a few pixels: still in the way of a new text at 290
    ASSERT_GT(top_of(0), 270);
    add(420);
    EXPECT_EQ(top_of(0), 269) << "lifted a pixel above the new one";
    EXPECT_EQ(top_of(1), 290);
    add(600); // clear of both: nothing moves
    EXPECT_EQ(top_of(0), 269);
    EXPECT_EQ(top_of(1), 290);
    add(410); // in the way of the second, which in turn lifts the first
    EXPECT_EQ(top_of(0), 248);
    EXPECT_EQ(top_of(1), 269);
    EXPECT_EQ(top_of(2), 290);
    EXPECT_EQ(top_of(3), 290);
    EXPECT_EQ(std::next(hints.floating_texts().begin(), 1)->spot->position().x(), 395) << "only lifted";
}

// The status panel in the top left corner and the clock in the top right one.
TEST_F(HintLayerTest, ATextThatWouldRiseBehindAKeptClearBlockStartsBesideIt) {
    hints.keep_clear_of({0, 0, 200, 150});
    hints.keep_clear_of({700, 0, 100, 100});
    struct Case {
        int centre_x;
        int centre_y;
        int left;
    };
    const Case cases[] = {
        {180, 100, 200}, // in front of the panel: right of it
        {180, 190, 200}, // below it, but rising into it
        {180, 230, 155}, // rising to 170: clear of it, only clamped
        {720, 60, 650},  // in front of the clock: left of it
        {720, 150, 650}, // rising into it
        {720, 200, 695}, // clear of it
    };
    for (const Case& c : cases) {
        step(1.0f); // the texts before have gone
        hints.add_floating_text("root/float_points/font", hint_colors::white, L"abc", {c.centre_x, c.centre_y});
        EXPECT_EQ(last_text().spot->position(), Point2<int>(c.left, c.centre_y - 10)) << c.centre_x << ", " << c.centre_y;
    }
}

TEST_F(HintLayerTest, AMissingFontIsLoggedAndItsTextShowsNothing) {
    hints.add_floating_text("root/no_such/font", hint_colors::white, L"abc", {400, 300});
    ASSERT_EQ(hints.floating_texts().size(), 1u);
    EXPECT_EQ(last_text().spot->font(), nullptr);
    EXPECT_EQ(last_text().spot->dimensions(), tarvo::math::Dimensions2<int>(0, 0));
}

TEST_F(HintLayerTest, TextsRiseFiftyPixelsASecondAndLiveOneSecond) {
    hints.add_floating_text("root/float_points/font", hint_colors::white, L"abc", {400, 300});
    step(0.125f); // 6.25 pixels: 6 whole ones
    EXPECT_EQ(last_text().spot->position().y(), 284);
    step(0.125f); // 6.5 more with the quarter left over
    EXPECT_EQ(last_text().spot->position().y(), 278);
    step(0.625f);
    EXPECT_EQ(hints.floating_texts().size(), 1u);
    step(0.125f);
    EXPECT_TRUE(hints.floating_texts().empty());
}

TEST_F(HintLayerTest, AThirstBarLeavesWithItsDeadPlantInTheSameStep) {
    Vegetation& plant = watered_plant({300, 300});
    game.events().vegetation_hungry(&plant);
    game.events().vegetation_attacked(&plant, 1.0f);
    ASSERT_EQ(hints.thirst_bars().size(), 1u);
    ASSERT_EQ(hints.attack_bars().size(), 1u);
    plant.hit(100.0f); // dead: the kind has no plant to degrade to
    ASSERT_TRUE(plant.is_dead());
    step(0.01f);
    EXPECT_TRUE(hints.thirst_bars().empty());
    EXPECT_TRUE(hints.attack_bars().empty());
}

TEST_F(HintLayerTest, AFadingThirstBarComesBackAtFullOpacity) {
    Vegetation& plant = watered_plant({300, 300});
    game.events().vegetation_hungry(&plant);
    game.events().vegetation_poured(&plant, true); // not thirsty: the bar is done
    step(0.25f);
    const Impl::NeedBar<Vegetation>& bar = hints.thirst_bars().at(&plant);
    EXPECT_TRUE(bar.done);
    EXPECT_FLOAT_EQ(bar.hearts->alpha(), 0.5f);

    game.events().vegetation_hungry(&plant);
    EXPECT_FALSE(bar.done);
    EXPECT_FLOAT_EQ(bar.fade, 1.0f);
    EXPECT_FLOAT_EQ(bar.hearts->alpha(), 1.0f);
    step(1.0f);
    EXPECT_EQ(hints.thirst_bars().size(), 1u) << "a bar that is not done stays";
}

TEST_F(HintLayerTest, WithoutADeliveryTheStepAddsNoWater) {
    add_water(1);
    for (int i = 0; i < 20; ++i)
        step(0.1f);
    EXPECT_EQ(water_items(), 1);
    EXPECT_EQ(hints.pending_water(), 0);
}

// Whatever takes a pest, a plant or the helper away, its bar goes with it at
// the next step and is never read again (the sanitizers watch the reads).
TEST_F(HintLayerTest, ASubjectRemovedWithoutAKillOrADeathLeavesNoBar) {
    auto bug = field_bug(300, 300);
    game.events().bug_hit(bug.get(), 1.0f);
    Vegetation& plant = watered_plant({300, 400});
    game.events().vegetation_hungry(&plant);
    game.events().vegetation_attacked(&plant, 1.0f);
    game.events().helper_hungry(helper.get());
    ASSERT_EQ(hints.pest_bars().size() + hints.thirst_bars().size() + hints.attack_bars().size() +
                  hints.hunger_bars().size(),
              4u);

    farm.remove_bug(bug.get());
    bug.reset();
    farm.ridges().back()->remove_vegetation();
    game.remove_spent_items();
    game.set_helper(nullptr);
    helper.reset();

    step(0.01f);
    EXPECT_TRUE(hints.pest_bars().empty());
    EXPECT_TRUE(hints.thirst_bars().empty());
    EXPECT_TRUE(hints.attack_bars().empty());
    EXPECT_TRUE(hints.hunger_bars().empty());
}

TEST_F(HintLayerTest, AKilledPestsBarIsDroppedAtTheNextDrawWithoutBeingDrawn) {
    app.image_files["heart"] = {10, 10};
    managers.set_common("root/progresses/attack_bug", "image", "heart");
    managers.set_common("root/progresses/attack_bug", "max_hearts", "5");
    const auto bug = field_bug(600, 100);
    game.events().bug_hit(bug.get(), 1.0f);
    KavoTest::RecordingImage target(800, 600);
    Kavo::Graphics g(&target);
    const auto hearts_drawn = [&] {
        for (const std::string& call : target.mCalls)
            if (call.find(",100 (") != std::string::npos)
                return true;
        return false;
    };
    layer.on_draw(g);
    EXPECT_TRUE(hearts_drawn());

    target.mCalls.clear();
    game.events().bug_killed(bug.get());
    layer.on_draw(g);
    EXPECT_TRUE(hints.pest_bars().empty());
    EXPECT_FALSE(hearts_drawn());
    EXPECT_FALSE(target.mCalls.empty()) << "the pest's points show";
}
