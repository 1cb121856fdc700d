// The data set's flowers on a game made as a new game is made: the bonus flowers, picked up
// from the ground, do what their bonus says; every hanging flower is picked at its middle.
#include <gtest/gtest.h>

#include <memory>

#include "data_set/campaign_fixture.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/model/controller.h"
#include "verdel/model/game.h"

namespace {

using namespace tarvo;

class BonusProductsOnData : public CampaignFixture {
protected:
    BonusProductsOnData() : game("adventure") {
        game.set_location("location_1");
        farm = game.current_farm().get();
    }

    // A product of the data set lying on the ground at the point.
    void lay(const std::string& name, const math::Point2<int>& at) {
        auto product = std::make_shared<verdel::Product>();
        product->set_name(name);
        auto controller = std::make_shared<verdel::DropProductController>(at, at);
        farm->controllers().add(controller);
        verdel::Vegetation plant;
        plant.set_kind("romashka");
        auto flying =
            std::make_shared<verdel::FlyingProduct>(farm->way_map().add_mark(at, 10), controller, product, plant);
        flying->follow_controller();
        farm->add_flying_product(flying);
    }

    int water() { return farm->inventory().item_count(verdel::Water()); }
    int products() {
        verdel::InventoryCategory* category = farm->inventory().find_category("product");
        return category ? category->total_count() : 0;
    }

    verdel::Game game;
    verdel::Farm* farm = nullptr;
};

} // namespace

TEST_F(BonusProductsOnData, TheRoseAddsAWaterAndTheCactusWatersEveryPlant) {
    ASSERT_NE(game.bonus_table().find("add_water"), nullptr);
    ASSERT_NE(game.bonus_table().find("pour_all"), nullptr);
    const int stored = products();

    // Room for one more water: the rose's bonus fills it.
    if (water() >= farm->water_capacity())
        farm->inventory().remove_items(verdel::Water(), water() - farm->water_capacity() + 1);
    const int before = water();
    ASSERT_LT(before, farm->water_capacity());
    lay("p_rose_2", {400, 300});
    farm->click({400, 300});
    EXPECT_EQ(water(), before + 1);
    EXPECT_TRUE(farm->flying_products().empty()) << "picked up";

    // Every plant thirsty: the cactus's bonus waters them all.
    int thirsty = 0;
    for (const auto& ridge : farm->ridges())
        if (verdel::Vegetation* plant = ridge->vegetation()) {
            for (int i = 0; i < 10000 && !plant->is_thirsty(); ++i)
                plant->step(0.1f);
            thirsty += plant->is_thirsty();
        }
    ASSERT_GT(thirsty, 0);
    lay("p_cactus_2", {420, 320});
    farm->click({420, 320});
    for (const auto& ridge : farm->ridges())
        if (const verdel::Vegetation* plant = ridge->vegetation())
            EXPECT_FALSE(plant->is_thirsty());
    EXPECT_EQ(products(), stored) << "bonus flowers are used, not stored";
}

// Every flower a plant of the data set grows is picked by a click on its middle, the point
// the flower tip's balloon shows: the pick circle is centred on the flower's picture.
TEST_F(BonusProductsOnData, AClickOnAFlowersMiddlePicksIt) {
    verdel::Ridge& ridge = *farm->ridges().front();
    int checked = 0;
    for (const char* kind :
         {"romashka", "bell_1", "bell_2", "bell_3", "rose_1", "rose_2", "rose_3", "cactus_1", "cactus_2"}) {
        SCOPED_TRACE(kind);
        auto plant = std::make_shared<verdel::Vegetation>();
        plant->set_kind(kind);
        ridge.remove_vegetation();
        ridge.set_vegetation(plant);
        plant->set_ridge(&ridge);
        for (int i = 0; i < 4; ++i)
            plant->grow_product();
        for (int i = 0; i < 100; ++i)
            plant->products().update(0.1f);
        for (const auto& product : plant->products().hanging_products()) {
            ++checked;
            EXPECT_EQ(plant->cursor_at(product->position(), ridge, game.inventory_for(*plant)), 2)
                << product->name() << " at " << product->position().x() << ", " << product->position().y();
        }
    }
    EXPECT_GT(checked, 8);
}
