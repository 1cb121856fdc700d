/*
 * Exercises the two shop controls that sell seeds and water, using a game and farm supplied by the
 * shared shop fixture. The seed strip is driven by cursor, press and key events, and its callbacks
 * record what was bought or cancelled. The water seller is mostly driven by direct calls, after
 * which the tests compare money, stock, button states and callback counts. In both cases start()
 * has to run before a control is built, and money set behind the water seller's back is followed
 * by refresh_buttons().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/shop_panel_fixture.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/water.h"
#include "verdel/model/difficulty_table.h"

namespace tarvo::verdel {
namespace {

struct SeedStripTest : ShopPanelFixture {
    std::vector<std::string> bought;
    int cancelled = 0;
    vexlo::Input input;
    std::unique_ptr<BuyVegetationControl> strip_holder;
    // Must stay declared after strip_holder. make_strip() fills the holder while this reference is
    // being initialised, and members are initialised in declaration order, so a holder declared
    // later would be constructed empty over the finished strip.
    BuyVegetationControl& strip;

    SeedStripTest() : strip(make_strip()) {}
    BuyVegetationControl& make_strip() {
        start();
        strip_holder = std::make_unique<BuyVegetationControl>(
            *farm, [this](const std::shared_ptr<Vegetation>& plant) { bought.push_back(plant->kind()); },
            [this] { ++cancelled; });
        return *strip_holder;
    }

    // The press event carries no point of its own, so the input's cursor has to be set before any
    // event is sent.
    void point_at(int x, int y) {
        input.set_cursor_position({x, y});
        strip.process_event(vexlo::PositionEvent(input, {0, 0}));
    }
    void press() { strip.process_event(vexlo::SelectPressEvent(input)); }
    // Asks the game's own pricing rule, skills included, so the expectations hold whatever the
    // configured price is.
    int price(const std::string& kind) {
        Vegetation plant;
        plant.set_kind(kind);
        return effective_buy_price(plant, game->skills());
    }
};

TEST_F(SeedStripTest, PicturesStandOnOneLineOverLabelsOfOneHeight) {
    const auto& entries = strip.entries();
    ASSERT_EQ(entries.size(), 2u);
    // The rose is 40 x 40, the tulip 40 x 60.
    EXPECT_EQ(entries[0].position.y(), 20);
    // Pictures share a bottom line at the tallest height, 60: the rose starts at 60 - 40 = 20 and
    // the tulip at 60 - 60 = 0.
    EXPECT_EQ(entries[1].position.y(), 0);
    const int label_height = entries[0].label->dimensions().height();
    EXPECT_EQ(entries[1].label->dimensions().height(), label_height);
    EXPECT_EQ(entries[0].label->position().y(), 60);
    // A column is as wide as the wider of its picture and its label, and the next column starts 5
    // pixels further on.
    const int rose_column = std::max(40, entries[0].label->dimensions().width());
    EXPECT_EQ(entries[1].position.x(), rose_column + 5);
    EXPECT_EQ(strip.dimensions().height(), 60 + label_height);
    EXPECT_EQ(entries[0].label->text(), L"Rose " + std::to_wstring(price("rose")));
}

TEST_F(SeedStripTest, AColumnIsHitFromItsLeftEdgeWithThePicturesWidth) {
    const BuyVegetationControl::Entry& tulip = strip.entries()[1];
    const int label_width = tulip.label->dimensions().width();
    ASSERT_GT(label_width, 40) << "\"Tulip\" is wider than its picture";
    const int left = tulip.position.x();
    point_at(left + 1, 10);
    EXPECT_EQ(strip.hovered_entry(), &tulip) << "left of the centred picture";
    // The hit area has the picture's width but starts at the column's edge, while the picture is
    // centred. With a label 60 wide the picture covers left + 10 to left + 49 and the hit area
    // ends at left + 39, so this point, left + 49, misses.
    point_at(left + (label_width - 40) / 2 + 39, 10);
    EXPECT_EQ(strip.hovered_entry(), nullptr) << "on the picture's right edge, outside the hit area";
    point_at(left + 1, 60 + tulip.label->dimensions().height() - 1);
    EXPECT_EQ(strip.hovered_entry(), &tulip) << "the label belongs to the column";
}

TEST_F(SeedStripTest, AnAffordableClickBuysAndATooDearOneFlashesTheLabelsTwice) {
    // Exactly the price, so the purchase must also succeed when it leaves nothing over.
    game->set_money(price("rose"));
    BuyVegetationControl poor(
        *farm, [this](const std::shared_ptr<Vegetation>& p) { bought.push_back(p->kind()); }, [] {});
    input.set_cursor_position({1, 30});
    poor.process_event(vexlo::PositionEvent(input, {0, 0}));
    poor.process_event(vexlo::SelectPressEvent(input));
    EXPECT_EQ(bought, std::vector<std::string>{"rose"});

    game->set_money(0);
    BuyVegetationControl broke(
        *farm, [this](const std::shared_ptr<Vegetation>& p) { bought.push_back(p->kind()); }, [] {});
    broke.process_event(vexlo::PositionEvent(input, {0, 0}));
    broke.process_event(vexlo::SelectPressEvent(input));
    EXPECT_EQ(bought.size(), 1u);
    // Red, normal, red, normal, 0.075 s each, then over.
    const bool red[] = {true, false, true, false};
    // The fourth update still returns true because it finishes the last step. A press after the
    // second step must be ignored: had it restarted the sequence, the strip would still be
    // flashing after the loop.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(broke.labels_red(), red[i]) << "step " << i;
        EXPECT_TRUE(broke.update(0.075f)) << "step " << i;
        if (i == 1)
            broke.process_event(vexlo::SelectPressEvent(input)); // does not restart it
    }
    EXPECT_FALSE(broke.is_flashing());
    EXPECT_FALSE(broke.labels_red());
    EXPECT_FALSE(broke.update(0.075f));
}

TEST_F(SeedStripTest, EscCancels) {
    strip.process_event(vexlo::KeyPressEvent(input, 13, false));
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(strip.process_event(vexlo::KeyPressEvent(input, 27, false)).value());
    EXPECT_EQ(cancelled, 1);
}

struct WaterSellerTest : ShopPanelFixture {
    // Counts calls of the handler, not units: buy_all() raises it by one however many units it
    // takes.
    int bought = 0;
    int closed = 0;
    std::unique_ptr<BuyWaterControl> open_seller() {
        auto seller = std::make_unique<BuyWaterControl>(*game, [this] { ++bought; });
        seller->set_close_handler([this] { ++closed; });
        return seller;
    }
    int water() {
        const Water unit;
        return game->inventory_for(unit).item_count(unit);
    }
};

TEST_F(WaterSellerTest, AFreeUnitCostsOne) {
    // Installs the table globally and removes it again in the destructor, so the global pointer is
    // cleared even when the test leaves early. The seller is declared later and therefore
    // destroyed before the table goes.
    struct CurrentTable {
        DifficultyTable table;
        CurrentTable() { set_difficulty_table(&table); }
        ~CurrentTable() { set_difficulty_table(nullptr); }
    } current;
    managers.set_common("root/difficult/dif_0_casual", "buy_price", "0");
    start();
    auto seller = open_seller();
    // The configured price is 0, yet a unit is never given away: the price is raised to 1.
    EXPECT_EQ(seller->water_price(), 1);
    game->set_money(1);
    seller->buy_one();
    EXPECT_EQ(game->money(), 0);
    EXPECT_EQ(water(), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(seller->buy_button().is_enabled());
}

TEST_F(WaterSellerTest, BuyingAllStopsWhenTheMoneyOrTheRoomRunsOut) {
    start();
    auto seller = open_seller();
    const int price = seller->water_price();
    // Money for three units with room for ten, so here the money is the limit and the seller stays
    // open.
    game->set_money(3 * price);
    seller->refresh_buttons();
    ASSERT_TRUE(seller->buy_all_button().is_enabled());
    seller->buy_all();
    EXPECT_EQ(water(), 3);
    EXPECT_EQ(game->money(), 0);
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(seller->buy_button().is_enabled());
    EXPECT_FALSE(seller->buy_all_button().is_enabled());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(seller->water_line().text(), L"3 of 10");

    // Brings the stock from 3 to 8 without the seller. There is now money for 100 units but room
    // for two, so 98 prices remain.
    for (int i = 0; i < 5; ++i)
        game->add_item(std::make_shared<Water>());
    game->set_money(100 * price);
    seller->refresh_buttons();
    seller->buy_all();
    EXPECT_EQ(water(), 10) << "room for two";
    EXPECT_EQ(game->money(), 98 * price);
    EXPECT_FALSE(seller->buy_button().is_enabled());
    EXPECT_EQ(closed, 1) << "full barrels close the popup";
}

TEST_F(WaterSellerTest, EscLeavesAsDoneDoesAndOtherKeysBuyNothing) {
    start();
    auto seller = open_seller();
    game->set_money(100);
    vexlo::Input input;
    // The key is reported as handled although it neither buys nor closes.
    EXPECT_TRUE(seller->process_event(vexlo::KeyPressEvent(input, 13, false)).value());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(bought, 0);
    EXPECT_TRUE(seller->process_event(vexlo::KeyPressEvent(input, 27, false)).value());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(game->money(), 100);
}

TEST_F(WaterSellerTest, TheLakeFarmShowsItsOwnTextsAndWallet) {
    start();
    // The lake farm has its own wallet. These 5 coins belong to the starting one and must reappear
    // after the return to the meadow, untouched by the 1234 set in between.
    game->set_money(5);
    game->set_location("location_5");
    game->set_money(1234);
    auto seller = open_seller();
    EXPECT_EQ(seller->title().text(), L"Lake water");
    EXPECT_EQ(seller->description().text(), L"From the lake");
    EXPECT_EQ(seller->money_line().text(), L"1,234 pearls");
    EXPECT_EQ(seller->water_line().text(), L"0/0");

    game->set_location("meadow");
    auto home = open_seller();
    EXPECT_EQ(home->title().text(), L"Water");
    EXPECT_EQ(home->money_line().text(), L"5 coins");
    EXPECT_EQ(home->price_label().spot().text(), std::to_wstring(home->water_price()) + L" each");
}

} // namespace
} // namespace tarvo::verdel
