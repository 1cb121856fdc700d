// Products on plants: the weighted choice, node lists, gathering into a full
// storage, node changes, drawing, shooting products and the "idol_tree".
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/support/recording_image.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/plant_fixture.h"
#include "verdel/items/product.h"

using tarvo::verdel::Product;
using tarvo::verdel::Vegetation;

namespace {

using Events = std::vector<std::string>;

// The clock is declared before the scope that puts it in force, so the scope ends first and never
// refers to a destroyed clock.
struct PlantProducts : PlantFixture {
    platform::ManualClock clock;
    platform::ScopedClock clock_in_force{clock};

    // The count is read from the configuration when it is needed, so calling this again also
    // changes a plant that already exists.
    void nodes(int count, const std::string& kind_name = "rose") {
        managers.set_common("root/vegetations/" + kind_name + "/nodes", "nodes_count", std::to_string(count));
    }
    // The weighted products of a list path ("products" or "nodes/node_<i>").
    void offers(const std::string& list, const std::vector<std::pair<std::string, std::string>>& products,
                const std::string& kind_name = "rose") {
        // Products in a list are numbered from 1, hence the j + 1.
        const std::string path = "root/vegetations/" + kind_name + "/" + list;
        for (size_t j = 0; j < products.size(); ++j) {
            managers.set_common(path + "/product_" + std::to_string(j + 1), "product", products[j].first);
            managers.set_common(path + "/product_" + std::to_string(j + 1), "probability", products[j].second);
        }
        managers.set_common(path, "available_products", std::to_string(products.size()));
    }
    // Box levels from the location's data, the first installed (10 products),
    // and the farm's product category.
    // The farm has the glade's first box (10 products).
    void install_boxes(int filed) {
        // The argument is how many pears go into the storage: 10 fill it, and 0 leaves it as it
        // was.
        for (int i = 0; i < filed; ++i) {
            auto product = std::make_shared<Product>();
            product->set_name("pear");
            farm.inventory().add_item(product);
        }
    }
    std::vector<std::string> hanging_names() const {
        std::vector<std::string> names;
        for (const auto& product : plant->products().hanging_products())
            names.push_back(product->name());
        return names;
    }
    // Returns the drawing calls as text. The flag chooses between the plain and the 3D way of
    // drawing, and nothing else differs between the two.
    std::vector<std::string> drawn(bool accelerated) {
        KavoTest::RecordingImage screen(800, 600);
        Kavo::Graphics g(&screen);
        g.mIs3D = accelerated;
        plant->products().draw(g, ridge->position());
        return screen.mCalls;
    }
    int product_count() { return farm.inventory().find_category("product")->total_count(); }
};

} // namespace

TEST_F(PlantProducts, ProbabilitiesAreWeightsAndADrawEqualToTheTotalTakesTheLast) {
    nodes(1);
    offers("products", {{"pear", "1"}, {"apple", "3"}});
    Vegetation& rose = plant_kind();
    // The weights add up to 4, and a draw is scaled to that total. 8191 gives 8191 * 4 / 32767,
    // just under 1, which is still the pear; 8192 gives just over 1, the apple. 32767 gives
    // exactly 4, which no product lies beyond, so the last one takes it.
    const struct {
        int rand;
        const char* product;
    } cases[] = {{0, "pear"}, {8191, "pear"}, {8192, "apple"}, {32767, "apple"}};
    for (const auto& c : cases) {
        // There is a single node, so it must be emptied before each case or nothing would grow.
        rose.products().clear();
        // The first number is spent on the node, and the second chooses the product.
        const platform::ForcedCrtRand forced({0, c.rand, 0});
        rose.products().grow("");
        EXPECT_EQ(hanging_names(), std::vector<std::string>{c.product}) << c.rand;
    }
    EXPECT_FALSE(rose.products().has_free_node());
    rose.products().grow("apple");
    EXPECT_EQ(rose.products().hanging_products().size(), 1u) << "no free node, nothing grows";
}

TEST_F(PlantProducts, ANodesOwnListComesBeforeThePlantWideOne) {
    nodes(2);
    offers("products", {{"pear", "1"}});
    // Nodes are numbered from 1 too. The first growth draws 0 and lands on node_1, which has its
    // own list and gives the plum.
    offers("nodes/node_1", {{"plum", "1"}});
    Vegetation& rose = plant_kind();
    {
        const platform::ForcedCrtRand forced({0, 0, 0});
        rose.products().grow("");
    }
    {
        // Only the second node is still free. It has no list of its own, so it falls back to the
        // plant's list and gives the pear.
        const platform::ForcedCrtRand forced({1, 0, 0});
        rose.products().grow("");
    }
    EXPECT_EQ(hanging_names(), (std::vector<std::string>{"plum", "pear"}));
    EXPECT_EQ(log.events, (Events{"appeared", "appeared"}));
    EXPECT_TRUE(game.item_creator().has_item("plum")) << "a new name becomes a prototype";
    EXPECT_EQ(sounds->loaded,
              (std::vector<std::string>{"data\\sounds\\product_appear", "data\\sounds\\product_appear"}));
}

TEST_F(PlantProducts, AFullStorageRaisesNoRoomExceptForAProductWithBonuses) {
    nodes(1);
    install_boxes(10);
    // The bonus named here need not exist. Having a "bonuses" entry is enough to let the product
    // be gathered past a full storage.
    managers.set_common("root/products/gift", "bonuses", "no_such_bonus");
    Vegetation& rose = plant_kind();
    rose.products().grow("apple");
    // Growing raises "appeared", so the log is emptied to leave only what the click causes.
    log.events.clear();
    // The click hits the apple but returns false, and the apple stays on its node, so it can be
    // gathered once there is room.
    EXPECT_FALSE(rose.click({centre_x + 3, centre_y}, *ridge, game));
    EXPECT_EQ(log.events, Events{"no_room"});
    EXPECT_EQ(hanging_names(), std::vector<std::string>{"apple"});

    rose.products().clear();
    rose.products().grow("gift");
    log.events.clear();
    EXPECT_TRUE(rose.click({centre_x, centre_y}, *ridge, game));
    EXPECT_EQ(log.events, Events{"gathered"});
    EXPECT_TRUE(hanging_names().empty());
}

TEST_F(PlantProducts, GatheringStoresWithinTheClickRadius) {
    nodes(1);
    install_boxes(0);
    // The radius is read from a deeper path than the product's other settings, which sit directly
    // under root/products/apple.
    managers.set_common("root/products/apple/apple", "radius", "10");
    Vegetation& rose = plant_kind();
    rose.products().grow("apple");
    // The distance must be smaller than the radius: at 10 the cursor is the plain 0 and a click
    // misses, at 9 both react.
    EXPECT_EQ(rose.cursor_at({centre_x + 10, centre_y}, *ridge, farm.inventory()), 0);
    EXPECT_EQ(rose.cursor_at({centre_x + 9, centre_y}, *ridge, farm.inventory()), 2);
    EXPECT_FALSE(rose.click({centre_x + 10, centre_y}, *ridge, game));
    EXPECT_TRUE(rose.click({centre_x + 9, centre_y}, *ridge, game));
    EXPECT_EQ(product_count(), 1);
    EXPECT_TRUE(rose.products().has_free_node());
}

TEST_F(PlantProducts, LoweringTheNodeCountDropsTheirProducts) {
    nodes(3);
    Vegetation& rose = plant_kind();
    for (int i = 0; i < 3; ++i)
        rose.products().grow(i == 2 ? "pear" : "apple");
    ASSERT_EQ(rose.products().hanging_products().size(), 3u);
    // No step is needed: the next look at the products already finds the two surplus ones gone.
    nodes(1);
    EXPECT_EQ(rose.products().hanging_products().size(), 1u);
    EXPECT_FALSE(rose.products().has_free_node());
    // Raising the count again brings back an empty node, not the product that hung there.
    nodes(2);
    EXPECT_TRUE(rose.products().has_free_node());
}

TEST_F(PlantProducts, SwellingProductsStretchAndTurnOnlyOnA3DDestination) {
    nodes(1);
    managers.set_common("root/products/apple", "orientation_to_zero", "30");
    Vegetation& rose = plant_kind();
    rose.products().grow("apple");
    // 12 x 30 at scale 0.2: 2 x 6, centred in the picture's place.
    EXPECT_EQ(drawn(false),
              std::vector<std::string>{"StretchBlt (230,337,2,6) (0,0,12,30) clip(0,0,800,600) #ffffffff"});
    const std::vector<std::string> accelerated = drawn(true);
    // An assertion, because the next line reads the first element.
    ASSERT_EQ(accelerated.size(), 1u);
    EXPECT_TRUE(accelerated[0].starts_with("BltMatrix")) << accelerated[0];

    // 0.17 s is enough to finish the swelling, after which the plain drawing copies the picture
    // unscaled.
    rose.products().update(0.17f);
    EXPECT_EQ(drawn(false), std::vector<std::string>{"Blt 225,325 (0,0,12,30) #ffffffff"}) << "full size";

    rose.products().clear();
    rose.products().grow("pear");
    EXPECT_TRUE(drawn(false).empty()) << "no picture: nothing drawn, nothing thrown";
    EXPECT_TRUE(drawn(true).empty());
}

TEST_F(PlantProducts, AShootingProductLandsOnAFreeCellInItsRange) {
    nodes(1);
    managers.set_common("root/products/seed", "shooting", "true");
    Vegetation& rose = plant_kind();
    {
        // Start (225, 325): columns 1 to 17, rows 22 to 35 (the cells nearest the points);
        // column draw 4 gives 5, row draw 2 gives 24.
        const platform::ForcedCrtRand forced({0, 0, 4, 2, 0});
        rose.products().grow("seed");
    }
    // The product leaves its node at once, so the plant could grow another while this one is in
    // the air.
    EXPECT_TRUE(rose.products().hanging_products().empty());
    EXPECT_TRUE(rose.products().has_free_node());
    EXPECT_EQ(log.events, Events{"appeared"});
    ASSERT_EQ(farm.flying_products().size(), 1u);
    const tarvo::verdel::FlyingProduct& flying = *farm.flying_products().front();
    EXPECT_EQ(flying.product()->name(), "seed");
    // The landing point is the corner of the chosen cell: 5 * 25 = 125 and 24 * 15 = 360.
    EXPECT_EQ(flying.product()->position(), tarvo::math::Point2<int>(125, 360));
    EXPECT_GE(flying.mark_id(), 0);
    // The cell is taken when the flight starts, not when the product lands.
    EXPECT_FALSE(farm.way_map().is_free(5, 24)) << "the landing cell is marked";
    EXPECT_EQ(flying.source()->kind(), "rose");
    EXPECT_NE(flying.source(), &rose) << "the source is a clone";
    EXPECT_EQ(farm.controllers().controllers().size(), 1u);
    EXPECT_FALSE(flying.has_landed());
}

TEST_F(PlantProducts, AShootingProductIsLostWithoutAFreeCellOrARange) {
    nodes(1);
    managers.set_common("root/products/seed", "shooting", "true");
    Vegetation& rose = plant_kind();
    // The whole field is covered, so whatever cell is drawn is taken. "appeared" is still raised,
    // because it reports the growth and not the landing.
    farm.way_map().add_rect({0, 0}, {800, 600});
    rose.products().grow("seed");
    EXPECT_TRUE(farm.flying_products().empty()) << "20 tries found no free cell";
    EXPECT_EQ(log.events, Events{"appeared"});

    // The field is freed again so that the second loss can only come from the empty range.
    farm.way_map().remove_rect({0, 0}, {800, 600});
    auto seed = std::make_shared<Product>();
    seed->set_name("seed");
    // The start is at y 325 - 200 = 125, and 200 below it is 325, the ridge centre itself. No row
    // lies between the two.
    rose.drop_product({centre_x, centre_y - 200}, seed);
    EXPECT_TRUE(farm.flying_products().empty()) << "rows from the ridge centre to 200 below the start: none";
}

TEST_F(PlantProducts, TheIdolTreeGrowsOneMegaFruitAfterDayThree) {
    install_boxes(0);
    // Two nodes leave room for a second fruit, so a refusal to grow comes from the story
    // conditions and not from a lack of nodes.
    nodes(2, "idol_tree");
    offers("products", {{"fruit", "1"}}, "idol_tree");
    Vegetation& idol = plant_kind("idol_tree");
    idol.grow_product();
    EXPECT_FALSE(idol.has_products()) << "not before \"end_day3\"";
    game.set_mark("end_day3");

    auto branch = std::make_shared<Product>();
    branch->set_name("red_branch_0");
    game.item_creator().add_prototype(*branch);
    farm.inventory().add_item(branch);
    idol.grow_product();
    EXPECT_FALSE(idol.has_products()) << "not while a branch is owned";
    // The branch has to go for the next growth, and also for the later count of 0, which covers
    // every stored product.
    farm.inventory().remove_items(*branch, 1);

    idol.grow_product();
    ASSERT_EQ(hanging_names(), std::vector<std::string>{"fruit"});
    EXPECT_TRUE(idol.click({centre_x, centre_y}, *ridge, game));
    // Gathering the fruit sets this mark, and the mark is what stops the tree from growing again
    // although its nodes are free.
    EXPECT_TRUE(game.has_mark("mega_fruit"));
    EXPECT_EQ(product_count(), 0) << "the mega fruit is not stored";
    idol.grow_product();
    EXPECT_FALSE(idol.has_products()) << "not after \"mega_fruit\"";
}
