// The trader screens over fixture traders and wares, on the headless screen
// fixture with a table layout of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_creator.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_paths.h"
#include "verdel/progress/trader.h"
#include "verdel/screens/buy_shop_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/screens/sell_shop_screen.h"

using namespace tarvo::verdel;

namespace {

// A ware of the tests: prices, an exclusive slot, a limit of owned items, a
// switch for its availability, a level count, kept on the farm or not.
class Ware : public InventoryItem {
public:
    struct Kind {
        std::string name;
        int buy = 0;
        int sell = 0;
        std::string slot{};
        int limit = 0;  // 0: none
        bool as_level = false;
        bool farm_item = false;
        std::shared_ptr<bool> available = std::make_shared<bool>(true);
    };
    explicit Ware(Kind kind) : kind_(std::move(kind)) {}

    const char* type_name() const override { return "class tarvo::test::Ware"; }
    int buy_price() const override { return kind_.buy; }
    int sell_price() const override { return kind_.sell; }
    std::string name() const override { return kind_.name; }
    std::string type_key() const override { return "ware"; }
    std::shared_ptr<tarvo::vexlo::BasicSpot> create_shop_picture() const override { return nullptr; }
    std::shared_ptr<InventoryItem> clone() const override { return std::make_shared<Ware>(kind_); }
    std::optional<std::string> exclusive_slot() const override {
        return kind_.slot.empty() ? std::nullopt : std::optional<std::string>(kind_.slot);
    }
    bool is_farm_item() const override { return kind_.farm_item; }
    bool is_at_limit(Game& owner) const override {
        return kind_.limit > 0 && owner.inventory_for(*this).item_count(*this) >= kind_.limit;
    }
    bool is_available(Game&) const override { return *kind_.available; }
    bool counts_as_level() const override { return kind_.as_level; }

private:
    Kind kind_;
};

const char* const shop_tables = R"(<root><shop_screens>
  <table position="100,50"><r><c cn="item_1"/></r><r><c cn="item_2"/></r><r><c cn="item_3"/></r><r><c cn="item_4"/></r>
    <r><c cn="item_5"/></r><r><c cn="money"/></r></table>
  <buy_shop_screen><item_table><r><c cn="item_image"/><c cn="item_name"/><c cn="item_count"/><c cn="item_price"/>
    <c cn="action_1"/></r></item_table></buy_shop_screen>
  <sell_shop_screen><item_table><r><c cn="item_image"/><c cn="item_name"/><c cn="item_count"/><c cn="item_price"/>
    <c cn="action_1"/><c cn="action_2"/></r></item_table></sell_shop_screen>
</shop_screens></root>)";

struct TraderScreens : ScreenFixture {
    TraderScreens() {
        app->set_update_step(32);
        font_ids.push_back("root/button/shop/font");
        strings_xml = R"(<root><delimiter text=","/>
          <shop_item count="have %count%" level="level %level%" max_count="max %count%" price="costs %price%"
            money="%money% coins"/>
          <item_names saw="Saw" axe="Axe" seed="Seed" barrel="Barrel" gem="Gem" rose="Rose" tulip="Tulip"/>
          <button><shop><buy label="Buy"/><sell label="Sell"/><sell_all label="Sell all"/></shop></button></root>)";
        Game& started = start_game();
        game = &started;
        game->set_location("glade");
        const std::filesystem::path tables = platform::host_path(skin_file_path());
        std::filesystem::create_directories(tables.parent_path());
        write_raw(tables, shop_tables);
    }
    // A ware of the kind in the catalogue.
    void offer(const Ware::Kind& kind) { game->item_creator().add_prototype(Ware(kind)); }
    void own(const Ware::Kind& kind, int count) {
        for (int i = 0; i < count; ++i)
            game->add_item(std::make_shared<Ware>(kind));
    }
    void show(tarvo::vexlo::BasicScreen& screen) {
        screens().push_screen(&screen);
        steps(10);
    }
    std::vector<std::wstring> names(const std::list<std::shared_ptr<BuyShopScreen::GoodsUnit>>& rows) {
        std::vector<std::wstring> out;
        for (const auto& row : rows)
            out.push_back(row->name_spot().text());
        return out;
    }

    Game* game = nullptr;
    Trader trader;
};

} // namespace

TEST_F(TraderScreens, TheBuyTableOffersWhatFitsAndRowsComeAndGo) {
    const Ware::Kind axe{.name = "axe", .buy = 5, .slot = "axe"};
    const Ware::Kind saw{.name = "saw", .buy = 8, .slot = "saw"};
    const Ware::Kind seed{.name = "seed"};
    const Ware::Kind barrel{.name = "barrel", .buy = 3, .limit = 2, .as_level = true};
    Ware::Kind gem{.name = "gem", .buy = 1};
    *gem.available = false;
    for (const Ware::Kind& kind : {axe, saw, seed, barrel, gem})
        offer(kind);
    for (const char* name : {"axe", "saw", "ghost", "seed", "barrel", "gem"})
        trader.buy_list.insert({"ware", name});
    own(axe, 1);
    own(barrel, 2);
    game->set_money(10);

    BuyShopScreen shop(*session, trader);
    show(shop);
    // The owned exclusive axe and the name the catalogue lacks are not offered; the gem waits.
    EXPECT_EQ(names(shop.shown_rows()), (std::vector<std::wstring>{L"Saw", L"Seed", L"Barrel"}));
    ASSERT_EQ(shop.waiting_rows().size(), 1u);
    EXPECT_EQ(shop.money_spot().text(), L"10 coins");

    struct Row {
        std::wstring count;
        std::wstring price;
        bool enabled;
    };
    const auto rows = [&] {
        std::vector<Row> out;
        for (const auto& row : shop.shown_rows())
            out.push_back({row->count_spot().text(), row->price_spot().text(), row->buy_button().is_enabled()});
        return out;
    };
    const auto expect_rows = [&](const std::vector<Row>& expected) {
        const std::vector<Row> got = rows();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].count, expected[i].count);
            EXPECT_EQ(got[i].price, expected[i].price);
            EXPECT_EQ(got[i].enabled, expected[i].enabled);
        }
    };
    // A price of 0 shows nothing; a ware at its limit shows the maximum and cannot be bought.
    expect_rows({{L"have 0", L"costs 8", true}, {L"have 0", L"", true}, {L"max 2", L"costs 3", false}});

    // Buying the saw pays, adds one, refreshes every row; the money line follows at the next draw.
    shop.shown_rows().front()->buy_button().set_selected(true);
    EXPECT_EQ(game->money(), 2);
    EXPECT_EQ(game->inventory().item_count(Ware(saw)), 1);
    expect_rows({{L"have 1", L"costs 8", false}, {L"have 0", L"", true}, {L"max 2", L"costs 3", false}});
    step();
    EXPECT_EQ(shop.money_spot().text(), L"2 coins");
    // The sold saw left the table, which was laid out again.
    EXPECT_EQ(names(shop.shown_rows()), (std::vector<std::wstring>{L"Seed", L"Barrel"}));
    EXPECT_EQ(shop.shown_rows().front()->position().y(), 50);

    // The gem becomes available: it joins the end of the table.
    *gem.available = true;
    step();
    EXPECT_EQ(names(shop.shown_rows()), (std::vector<std::wstring>{L"Seed", L"Barrel", L"Gem"}));
    EXPECT_TRUE(shop.waiting_rows().empty());
    const auto& seed_row = *shop.shown_rows().front();
    EXPECT_EQ(std::next(shop.shown_rows().begin())->get()->position().y(), 50 + seed_row.dimensions().height());
    // A disabled button buys nothing, also when pressed past it.
    (*std::next(shop.shown_rows().begin()))->buy();
    EXPECT_EQ(game->money(), 2);
    screens().pop_all_screens();
    step();
}

TEST_F(TraderScreens, TheSellTableSellsOneOrAllAtTheEffectivePrice) {
    const Ware::Kind rose{.name = "rose", .sell = 7};
    const Ware::Kind tulip{.name = "tulip", .farm_item = true};
    for (const char* name : {"rose", "tulip", "gem"})
        trader.sell_list.insert({"ware", name});
    own(rose, 3);
    own(tulip, 2);
    // The same name in both inventories gives two rows, the game's first.
    game->inventory().add_item(std::make_shared<Ware>(tulip));
    game->set_money(0);

    SellShopScreen shop(*session, trader);
    show(shop);
    std::vector<std::wstring> shown;
    for (const auto& row : shop.rows())
        shown.push_back(row->name_spot().text() + L" " + row->count_spot().text() + L" " + row->price_spot().text());
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Rose have 3 costs 7", L"Tulip have 1 costs 0", L"Tulip have 2 costs 0"}));

    SellShopScreen::GoodsUnit& roses = *shop.rows().front();
    roses.sell_button().set_selected(true);
    EXPECT_EQ(game->money(), 7);
    EXPECT_EQ(roses.count_spot().text(), L"have 2");
    EXPECT_EQ(game->inventory().item_count(Ware(rose)), 2);
    // All at once: one payment of the price times the count.
    roses.sell_all_button().set_selected(true);
    EXPECT_EQ(game->money(), 21);
    EXPECT_EQ(game->inventory().item_count(Ware(rose)), 0);
    std::vector<std::string> sales;
    for (const std::string& sound : app->sounds->loaded)
        if (sound.find("sell_") != std::string::npos)
            sales.push_back(sound.substr(sound.find("sell_")));
    EXPECT_EQ(sales, (std::vector<std::string>{"sell_one", "sell_all"}));
    EXPECT_TRUE(roses.is_sold_out());
    step();
    ASSERT_EQ(shop.rows().size(), 2u);
    EXPECT_EQ(shop.rows().front()->position().y(), 50);
    // Selling the last one by one empties a row too.
    shop.rows().front()->sell_one();
    step();
    EXPECT_EQ(shop.rows().size(), 1u);
    screens().pop_all_screens();
    step();
}

// On a hard game the buy and sell rows show what the trade then charges and pays: the
// difficulty's factors included, as in the money.
TEST_F(TraderScreens, OnAHardGameEveryPriceShownIsWhatTheTradeChargesOrPays) {
    managers.set_common("root/difficult/dif_1_hardcore", "buy_price", "1.25");
    managers.set_common("root/difficult/dif_1_hardcore", "sell_price", "0.85");
    struct HardTable {
        HardTable() {
            table.set_difficulty(1);
            set_difficulty_table(&table);
        }
        ~HardTable() { set_difficulty_table(nullptr); }
        DifficultyTable table;
    } hard;
    const Ware::Kind saw{.name = "saw", .buy = 8, .slot = "saw"};
    const Ware::Kind rose{.name = "rose", .sell = 20};
    offer(saw);
    trader.buy_list.insert({"ware", "saw"});
    trader.sell_list.insert({"ware", "rose"});
    own(rose, 1);
    game->set_money(10);
    {
        BuyShopScreen shop(*session, trader);
        show(shop);
        ASSERT_EQ(shop.shown_rows().size(), 1u);
        EXPECT_EQ(shop.shown_rows().front()->price_spot().text(), L"costs 10"); // 8 x 1.25
        EXPECT_TRUE(shop.shown_rows().front()->buy_button().is_enabled());
        shop.shown_rows().front()->buy_button().set_selected(true);
        EXPECT_EQ(game->money(), 0);
        screens().pop_all_screens();
        step();
    }
    SellShopScreen shop(*session, trader);
    show(shop);
    ASSERT_EQ(shop.rows().size(), 1u);
    EXPECT_EQ(shop.rows().front()->price_spot().text(), L"costs 17"); // 20 x 0.85
    shop.rows().front()->sell_one();
    EXPECT_EQ(game->money(), 17);
    screens().pop_all_screens();
    step();
}
