/*
 * Exercises the shop entry for beds directly, without a panel. A test lays out the beds of a farm,
 * fetches the entry from the game's shop items, points at a spot with hit_test() and then queries
 * the bed found there or trades it. The order matters: cursor_kind(), select() and perform() work
 * on the bed that the last hit_test() left behind. Money, marks and farm belong to the game and
 * are shared with the entry; a new mark changes the cursor at once, but beds for sale join the
 * node list on refresh().
 */
#include "verdel/items/ridges_shop_item.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "support/raw_file.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

namespace tarvo::verdel {
namespace {

// Three beds installed, two for sale; plants sold here, none in "glade".
constexpr const char* orchard_document = R"(<farm>
  <buy_vegetation_set vegetations="rose;tulip"/>
</farm>
)";

struct RidgesShopItemTest : FarmItemsFixture {
    // The raw pointer is kept for looking at the recorded names; reset() in the constructor hands
    // ownership to the app.
    RecordingSounds* sounds = new RecordingSounds;
    RidgesShopItemTest() : FarmItemsFixture({{"root/obstacles/ridge_00", {20, 10}}}) {
        app.mSoundManager.reset(sounds);
        // Document and bed count are written in the constructor, so they are in place before a
        // test enters the location.
        write_raw("xml/locations/orchard.xml", orchard_document);
        managers.set_common("root/locations/orchard/farm/ridges/not_installed", "ridges_count", "2");
    }

    // Bed pictures 20 x 10 at the given top-left corners: installed beds
    // first, then the beds for sale; each hot spot is the corner + (10, 5).
    Farm& farm_with_beds(const std::string& location = "orchard") {
        Farm& farm = enter(location);
        const int installed_x[] = {0, 100, 200};
        // The first bed for sale overlaps the first installed one on purpose: their hot spots, x
        // 10 and x 15, are close enough for one point to reach both.
        const int for_sale_x[] = {5, 300};
        place(farm.ridges(), installed_x);
        place(farm.uninstalled_ridges(), for_sale_x);
        return farm;
    }
    // Taking the array by reference gives its length as N. Beds beyond it are moved to x 1000, out
    // of reach of the points the tests use.
    template <size_t N>
    static void place(const std::list<std::shared_ptr<Ridge>>& ridges, const int (&xs)[N]) {
        size_t i = 0;
        for (const auto& ridge : ridges) {
            ridge->obstacle()->set_image("ridge_00");
            ridge->obstacle()->set_position({i < N ? xs[i] : 1000, 0});
            ++i;
        }
    }
    // Adds the plant to the game's items and links bed and plant to each other, the state in which
    // a sale expects to find it.
    std::shared_ptr<Vegetation> plant_on(Ridge& ridge, const std::string& kind) {
        auto plant = std::make_shared<Vegetation>();
        plant->set_kind(kind);
        game.add_item(plant);
        ridge.set_vegetation(plant);
        plant->set_ridge(&ridge);
        return plant;
    }
    // Reads the game's current shop items, so it has to be called again after another location is
    // entered. A failed lookup is reported here, but null is still returned.
    std::shared_ptr<RidgesShopItem> entry() {
        auto item = std::dynamic_pointer_cast<RidgesShopItem>(find_shop_item(game.shop_items(), "ridges"));
        EXPECT_TRUE(item);
        return item;
    }
};

TEST_F(RidgesShopItemTest, ABedIsHitWithinFifteenPixelsOfItsCentre) {
    farm_with_beds();
    auto item = entry();
    const math::Point2<int> centre(110, 5); // the second installed bed, alone
    struct Case {
        // The limit is exclusive: (10, 11) gives 100 + 121 = 221, below 15 squared, and hits,
        // while (9, 12) gives 81 + 144 = 225 and misses.
        int dx, dy;
        bool hit;
    } cases[] = {{0, 0, true}, {10, 11, true}, {9, 12, false}, {14, 0, true}, {15, 0, false}, {-10, -11, true}};
    for (const Case& c : cases) {
        // Drops the bed hovered in the previous case, so that a miss is not judged by an old hit.
        item->on_deselect();
        EXPECT_EQ(item->hit_test({centre.x() + c.dx, centre.y() + c.dy}), c.hit) << c.dx << ", " << c.dy;
        EXPECT_EQ(item->hovered_node() != nullptr, c.hit) << c.dx << ", " << c.dy;
    }
}

TEST_F(RidgesShopItemTest, BedsForSaleAreListedOnlyWithTheMarkAndAfterTheInstalledOnes) {
    Farm& farm = farm_with_beds();
    auto item = entry();
    EXPECT_EQ(item->nodes().size(), 3u) << "no bed for sale without \"shop_ridges\"";
    // (15, 5) is the hot spot of the bed not on offer, but the installed bed at (10, 5) is within
    // reach as well. A hit is therefore allowed as long as it finds an installed bed.
    EXPECT_FALSE(item->hit_test({15, 5}) && !item->hovered_node()->is_installed());

    game.set_mark("shop_ridges");
    // The list was built without the mark, so the entry must be refreshed before the two beds
    // appear.
    item->refresh();
    ASSERT_EQ(item->nodes().size(), 5u);
    EXPECT_EQ(item->nodes()[3]->ridge(), farm.uninstalled_ridges().front().get());
    EXPECT_EQ(item->price(), 40);
    // (12, 5) reaches the first installed bed (10, 5) and the first bed for sale (15, 5).
    ASSERT_TRUE(item->hit_test({12, 5}));
    // The two beds are 2 px and 3 px away, and the installed one is chosen.
    EXPECT_EQ(item->hovered_node(), item->nodes()[0].get());
    ASSERT_TRUE(item->hit_test({310, 5}));
    EXPECT_EQ(item->candidate_node(), item->nodes()[4].get());
}

TEST_F(RidgesShopItemTest, TheCursorTellsBuyingFromSelling) {
    game.set_mark("shop_ridges");
    Farm& orchard = farm_with_beds();
    plant_on(*orchard.ridges().front(), "rose");
    auto item = entry();
    EXPECT_EQ(item->cursor_kind(), 1) << "nothing hovered";
    ASSERT_TRUE(item->hit_test({10, 5}));
    // Buying takes precedence: where kinds are sold, even a planted bed shows the buying cursor
    // and not the 8 used for selling.
    EXPECT_EQ(item->cursor_kind(), 7) << "a planted bed while kinds are for sale";
    ASSERT_TRUE(item->hit_test({110, 5}));
    EXPECT_EQ(item->cursor_kind(), 7) << "an empty bed";
    ASSERT_TRUE(item->hit_test({310, 5}));
    EXPECT_EQ(item->cursor_kind(), 7) << "a bed for sale";

    Farm& glade = farm_with_beds("glade");
    plant_on(*glade.ridges().front(), "rose");
    // The entry fetched earlier belongs to the orchard, so it is looked up again after the move to
    // the glade.
    item = entry();
    ASSERT_TRUE(item->hit_test({10, 5}));
    EXPECT_EQ(item->cursor_kind(), 1) << "nothing sold here and selling not allowed";
    game.set_mark("shop_vegetation");
    // No new hit_test() is needed: the hovered bed is the same, and the mark alone turns the
    // cursor from 1 to 8.
    EXPECT_EQ(item->cursor_kind(), 8);
    ASSERT_TRUE(item->hit_test({110, 5}));
    EXPECT_EQ(item->cursor_kind(), 1) << "an empty bed where no kinds are sold";
}

TEST_F(RidgesShopItemTest, ABedForSaleIsPaleUntilSelected) {
    game.set_mark("shop_ridges");
    farm_with_beds();
    auto item = entry();
    Kavo::MemoryImage canvas;
    canvas.Create(400, 20);
    const auto alpha_at = [&](int x) {
        // Wipes the previous drawing, since a pale bed drawn over old pixels would give a wrong
        // alpha. The pixels are written directly, so BitsChanged() has to tell the image.
        std::fill_n(canvas.GetBits(), 400 * 20, 0u);
        canvas.BitsChanged();
        Kavo::Graphics g(&canvas);
        item->draw(g);
        // Takes the pixel in row 2 and shifts out its colour, leaving the alpha in the top byte.
        return int(canvas.GetBits()[2 * 400 + x] >> 24);
    };
    // x 302 lies 2 px inside the bed for sale at 300. 153 is 0.6 of 255, so the bed is drawn at 60
    // percent.
    EXPECT_EQ(alpha_at(302), 153);
    EXPECT_EQ(alpha_at(202), 255) << "installed beds are drawn whole";
    ASSERT_TRUE(item->hit_test({310, 5}));
    item->select();
    EXPECT_EQ(alpha_at(302), 255);
    item->on_deselect();
    EXPECT_EQ(alpha_at(302), 153);
}

TEST_F(RidgesShopItemTest, ABedIsBoughtOnlyWithItsPrice) {
    game.set_mark("shop_ridges");
    Farm& farm = farm_with_beds();
    for (const int money : {39, 40}) {
        game.set_money(money);
        auto item = entry();
        ASSERT_TRUE(item->hit_test({310, 5}));
        // Noted before perform(), because a purchase leaves no candidate to ask.
        const Ridge* bed = item->candidate_node()->ridge();
        item->perform();
        const bool bought = money == 40;
        EXPECT_EQ(game.money(), bought ? 0 : money);
        // A bought bed goes to the end of the farm's installed list; at 39 the last one is still
        // another bed.
        EXPECT_EQ(farm.ridges().back().get() == bed, bought) << money;
        // The total stays the same either way: three installed and two for sale, or four and one.
        EXPECT_EQ(item->nodes().size(), 5u);
        if (bought) {
            EXPECT_TRUE(item->nodes()[3]->is_installed()) << "the new bed is an installed node at once";
            EXPECT_EQ(item->candidate_node(), nullptr);
        }
    }
}

TEST_F(RidgesShopItemTest, SellingAndBuyingPlantsMoveMoneyPlantsAndMarks) {
    Farm& farm = farm_with_beds();
    Ridge& bed = *farm.ridges().front();
    auto plant = plant_on(bed, "rose");
    game.set_mark("shop_vegetation");
    game.set_money(100);
    auto item = entry();
    ASSERT_TRUE(item->hit_test({10, 5}));
    // Read before the sale, while the hovered bed still holds the plant its price comes from.
    const int price = item->hovered_node()->price();
    EXPECT_EQ(price, effective_sell_price(*plant, game.skills()));
    item->sell_vegetation(*plant);
    EXPECT_EQ(game.money(), 100 + price);
    EXPECT_EQ(bed.vegetation(), nullptr);
    EXPECT_EQ(game.inventory_for(*plant).item_count(*plant), 0);
    EXPECT_NE(std::find(sounds->loaded.begin(), sounds->loaded.end(), "data\\sounds\\vegetation_sell"),
              sounds->loaded.end());

    auto seed = std::make_shared<Vegetation>();
    seed->set_kind("rose");
    const int cost = effective_buy_price(*seed, game.skills());
    const int before = game.money();
    // The bed passed in decides where the plant goes, not the one hovered earlier: the first bed
    // stays empty and the second is planted.
    item->buy_vegetation(seed, *item->nodes()[1]);
    EXPECT_TRUE(game.has_mark("first_vegetation"));
    EXPECT_EQ(game.money(), before - cost);
    EXPECT_EQ(farm.ridges().front()->vegetation(), nullptr);
    EXPECT_EQ(std::next(farm.ridges().begin())->get()->vegetation(), seed.get());
    EXPECT_EQ(seed->ridge(), std::next(farm.ridges().begin())->get());
    // The sale took the count to 0, and the purchase puts the new plant into the inventory.
    EXPECT_EQ(game.inventory_for(*seed).item_count(*seed), 1);
}

} // namespace
} // namespace tarvo::verdel
