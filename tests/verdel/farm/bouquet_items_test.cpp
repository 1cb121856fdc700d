// The basket of the bouquets screen, driven by scripted presses, moves and
// releases as the screen passes them: taking loose and placed flowers,
// leading and seating a carried flower, letting it go into the basket, back,
// or onto a place (spending and refiling its product), free basket places
// and the drawing order.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/support/recording_image.h"
#include "platform/crt_random.h"
#include "verdel/farm/bouquet_fixture.h"
#include "verdel/farm/bouquet_items.h"

using tarvo::math::Point2;
using tarvo::verdel::BouquetItems;
using tarvo::verdel::BouquetOrder;
using tarvo::verdel::ProductBouquetItem;

namespace {

// The farm's one order wants a rose at (110, 70) and a tulip at (140, 70).
struct Basket : BouquetFixture {
    tarvo::verdel::Farm& farm = enter();
    BouquetItems basket{&game};
    BouquetOrder* order = nullptr;

    Basket() {
        if (farm.bouquet_count() > 0) {
            farm.bouquet(0) = order_of({"rose", "tulip"}, {100, 50});
            order = &farm.bouquet(0);
        }
    }
    void SetUp() override { ASSERT_NE(order, nullptr) << "the farm makes one order"; }

    // A flower of a product filed in the farm's inventory, lying at the point.
    std::shared_ptr<ProductBouquetItem> loose(const std::string& name, const Point2<int>& at,
                                              BouquetItems* into = nullptr) {
        auto made = flower(name);
        game.add_item(made->product());
        made->set_position(at);
        (into ? into : &basket)->add(made);
        return made;
    }
    int filed(const std::shared_ptr<ProductBouquetItem>& f) { return farm.inventory().item_count(*f->product()); }
    // Carries the held flower onto the order's place, as the screen does.
    void seat(int index) {
        basket.set_anchor(&order->flower(index), order->item_position(index));
        basket.hover_slot(*order, index);
    }
};

TEST_F(Basket, APressTakesALooseFlowerWithinItsRadius) {
    struct Case {
        Point2<int> press;
        bool taken;
    };
    const Case cases[] = {{{425, 350}, true}, {{426, 350}, false}, {{418, 368}, true}, {{419, 368}, false}};
    sounds->loaded.clear();
    for (const Case& c : cases) {
        BouquetItems own(&game);
        const auto rose = loose("rose", {400, 350}, &own);
        loose("lily", {500, 450}, &own);
        EXPECT_EQ(own.pick_at(c.press), c.taken) << c.press.x() << "," << c.press.y();
        EXPECT_EQ(own.held(), c.taken ? rose : nullptr);
        EXPECT_EQ(rose->scale(), c.taken ? 1.25f : 1.0f);
    }
    EXPECT_EQ(sounds->loaded, (std::vector<std::string>{"data\\sounds\\flower_get", "data\\sounds\\flower_get"}));
}

TEST_F(Basket, TheNearerFlowerWinsUnlessOneIsWellInsideAndAPreferredOneBlocksOtherKinds) {
    struct Case {
        Point2<int> press;
        const char* preferred;
        const char* taken;
    };
    const Case cases[] = {
        {{415, 350}, nullptr, "back"},  // 15 from the top one, 5 from the one under it
        {{411, 350}, nullptr, "top"},   // 11 from the top one: under half its radius
        {{415, 350}, "top", "top"},     // the nearer lily is of another kind
        {{480, 350}, "top", "third"},   // on another rose, far from the top one: any of its kind will do
        {{428, 350}, "top", nullptr},   // 28 from the top one, on the lily only
    };
    for (const Case& c : cases) {
        BouquetItems own(&game);
        const auto top = loose("rose", {400, 350}, &own);
        const auto back = loose("lily", {420, 350}, &own);
        const auto third = loose("rose", {480, 355}, &own);
        if (c.preferred)
            own.set_preferred(top.get());
        std::shared_ptr<ProductBouquetItem> expected;
        if (c.taken)
            expected = std::string(c.taken) == "top" ? top : std::string(c.taken) == "back" ? back : third;
        EXPECT_EQ(own.pick_at(c.press), expected != nullptr) << c.press.x();
        EXPECT_EQ(own.held(), expected) << c.press.x();
        if (expected) {
            EXPECT_EQ(own.flowers().front(), expected) << "on top now";
        }
    }
}

TEST_F(Basket, ACarriedFlowerShrinksNearItsPlaceAndSitsThereUpTo30Pixels) {
    const auto rose = loose("rose", {400, 350});
    ASSERT_TRUE(basket.pick(rose));
    basket.drag_to({200, 200});
    EXPECT_EQ(rose->scale(), 1.25f) << "no place to lead to";
    EXPECT_EQ(rose->offset(), Point2<int>(200, 200));

    basket.set_anchor(&order->flower(0), order->item_position(0));
    struct Step {
        Point2<int> to;
        float scale;
    };
    for (const Step& step : {Step{{120, 70}, 1.0f + 0.25f / 3}, Step{{139, 70}, 1.0f + 0.25f * 29 / 30},
                             Step{{140, 70}, 1.25f}, Step{{110, 170}, 1.25f}}) {
        basket.drag_to(step.to);
        EXPECT_FLOAT_EQ(rose->scale(), step.scale) << step.to.x() << "," << step.to.y();
    }

    basket.hover_slot(*order, 0);
    EXPECT_TRUE(basket.has_target_slot());
    EXPECT_EQ(rose->offset(), Point2<int>(110, 70));
    EXPECT_EQ(rose->scale(), 1.0f);
    basket.drag_to({140, 70});
    EXPECT_TRUE(basket.has_target_slot()) << "30 pixels from the place";
    EXPECT_EQ(rose->offset(), Point2<int>(110, 70));
    EXPECT_EQ(rose->scale(), 1.0f);
    basket.drag_to({141, 70});
    EXPECT_FALSE(basket.has_target_slot()) << "31 pixels";
    EXPECT_EQ(rose->offset(), Point2<int>(141, 70));
}

TEST_F(Basket, AFlowerLetGoInsideTheBasketStaysAndOutsideGoesBack) {
    const auto rose = loose("rose", {350, 300});
    ASSERT_TRUE(basket.pick_at({350, 300}));
    basket.drag_to({400, 400});
    EXPECT_EQ(basket.drop(), nullptr);
    EXPECT_EQ(rose->offset(), Point2<int>(400, 400));
    EXPECT_EQ(rose->product()->offset(), Point2<int>(400, 400)) << "kept for the next visit";
    EXPECT_EQ(rose->scale(), 1.0f);
    EXPECT_EQ(basket.held(), nullptr);

    ASSERT_TRUE(basket.pick_at({400, 400}));
    basket.drag_to({100, 100});
    EXPECT_EQ(basket.drop(), nullptr);
    EXPECT_EQ(rose->offset(), Point2<int>(400, 400)) << "back where it was taken";
    EXPECT_EQ(rose->product()->offset(), Point2<int>(400, 400));
    EXPECT_EQ(basket.flowers().size(), 1u);
    EXPECT_EQ(sounds->loaded.back(), "data\\sounds\\flower_put");
}

TEST_F(Basket, APlacedFlowerSpendsItsProductUntilItIsTakenBackIntoTheBasket) {
    const auto rose = loose("rose", {350, 300});
    ASSERT_EQ(filed(rose), 1);
    ASSERT_TRUE(basket.pick(rose));
    seat(0);
    EXPECT_EQ(basket.drop(), nullptr) << "the tulip's place is still empty";
    EXPECT_EQ(order->slot(0), rose);
    EXPECT_TRUE(basket.flowers().empty());
    EXPECT_EQ(filed(rose), 0) << "spent and purged";

    // Taken from the place and let go outside the basket: back on the place.
    ASSERT_TRUE(basket.pick_at({112, 72}));
    EXPECT_EQ(basket.held(), rose);
    basket.drag_to({100, 200});
    EXPECT_EQ(basket.drop(), nullptr);
    EXPECT_EQ(order->slot(0), rose);
    EXPECT_EQ(rose->offset(), Point2<int>(110, 70));
    EXPECT_EQ(filed(rose), 0);

    // Into the basket: the place empties and the product is filed again.
    ASSERT_TRUE(basket.pick_at({110, 70}));
    basket.drag_to({400, 400});
    EXPECT_EQ(basket.drop(), nullptr);
    EXPECT_EQ(order->slot(0), nullptr);
    ASSERT_EQ(basket.flowers().size(), 1u);
    EXPECT_EQ(basket.flowers().front(), rose);
    EXPECT_EQ(filed(rose), 1);
    EXPECT_FALSE(rose->product()->is_spent());
    EXPECT_EQ(rose->product()->offset(), Point2<int>(400, 400));
}

TEST_F(Basket, FillingTheLastPlaceHandsTheOrderIn) {
    const auto rose = loose("rose", {350, 300});
    const auto tulip = loose("tulip", {450, 300});
    EXPECT_TRUE(rose->is_same_kind(order->flower(0)));
    EXPECT_FALSE(tulip->is_same_kind(order->flower(0)));

    ASSERT_TRUE(basket.pick(tulip));
    seat(1);
    EXPECT_EQ(basket.drop(), nullptr);
    ASSERT_TRUE(basket.pick(rose));
    seat(0);
    EXPECT_EQ(basket.drop(), order);
    EXPECT_TRUE(order->is_complete());

    // Moving a placed flower from one place to another of a full order.
    order->clear_slot(0);
    ASSERT_TRUE(basket.pick_at({140, 70}));
    seat(0);
    EXPECT_EQ(basket.drop(), nullptr) << "its old place is empty now";
    EXPECT_EQ(order->slot(0), tulip);
    EXPECT_EQ(order->slot(1), nullptr);
    EXPECT_EQ(filed(tulip), 0) << "still on a place";
}

TEST_F(Basket, SeatingWithoutAHeldFlowerDoesNothing) {
    basket.hover_slot(*order, 0);
    EXPECT_FALSE(basket.has_target_slot());
    EXPECT_EQ(basket.drop(), nullptr);
    EXPECT_EQ(order->slots(), (std::vector<std::shared_ptr<tarvo::verdel::BouquetItem>>{nullptr, nullptr}));
    EXPECT_FALSE(basket.pick(nullptr));
}

TEST_F(Basket, AFlowerWithoutAPlaceGetsTheFreestOfTwentyRandomBasketPoints) {
    const auto old = loose("rose", {340, 300});
    // The first point and the first try are forced: top-left, then bottom-right.
    std::vector<int> forced = {0, 0, 32767, 32767};
    for (int i = 0; i < 19; ++i)
        forced.insert(forced.end(), {16383, 16383}); // the middle, nearer to the old flower
    const platform::ForcedCrtRand rand(forced);
    const auto fresh = loose("tulip", {0, 0});
    EXPECT_EQ(fresh->offset(), Point2<int>(580, 475));
    EXPECT_EQ(fresh->product()->offset(), Point2<int>(580, 475));
    EXPECT_EQ(basket.flowers().front(), fresh) << "on top";

    const auto placed = loose("lily", {400, 400});
    EXPECT_EQ(basket.flowers().back(), placed) << "a flower with a place goes under the others";
    basket.remove_product(old->product().get());
    EXPECT_EQ(basket.flowers(), (std::list<BouquetItems::FlowerPtr>{fresh, placed}));
}

TEST_F(Basket, PlacedFlowersAreDrawnFirstAndTheHeldOneLast) {
    const auto placed = flower("rose");
    placed->set_position(order->item_position(0));
    order->set_slot(placed, 0);
    const auto held = loose("lily", {500, 300});
    loose("rose", {400, 350});
    loose("tulip", {450, 400});
    ASSERT_TRUE(basket.pick(held));

    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    basket.draw(g);
    const auto stretched = [](const std::string& dest, const std::string& size) {
        return "StretchBlt " + dest + " (0,0," + size + ") clip(0,0,800,600) #ffffffff";
    };
    EXPECT_EQ(screen.mCalls, (std::vector<std::string>{
                                 stretched("(100,62,20,16)", "20,16"),
                                 stretched("(435,390,30,20)", "30,20"),
                                 stretched("(390,342,20,16)", "20,16"),
                                 stretched("(493,293,13,13)", "10,10"),
                             }));
}

} // namespace
