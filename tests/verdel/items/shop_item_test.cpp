/*
 * Checks the agreement between a shop panel and its entries: a set keeps one prototype per name,
 * find_shop_item() hands out refreshed copies, and the panel lists and opens them by the answers
 * they give. FakeEntry takes the place of a real entry, so a test sets the answers before the
 * panel asks. ScriptedShopPanel then records what each opening came to.
 */
#include "verdel/items/shop_item.h"

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/model/game.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/game_fixture.h"

namespace tarvo::verdel {
namespace {

// An entry whose answers the test sets; clones share nothing but the answers.
class FakeEntry : public ShopItem {
public:
    bool offered = true;
    bool empty = false;
    Kavo::Image* shown = nullptr;
    // Copied by clone() along with the answers, so a clone at 1 whose prototype is still at 0 was
    // refreshed once, after the copying.
    int refreshes = 0;
    int price_value = 10;

    bool can_buy(Game&) override { return offered; }
    void refresh() override { ++refreshes; }
    std::wstring title() const override { return L"fake"; }
    int price() const override { return price_value; }
    Kavo::Image* picture() const override { return shown; }
    std::wstring description() const override { return {}; }
    bool nothing_to_buy() const override { return empty; }
    std::shared_ptr<ShopItem> clone() const override { return std::make_shared<FakeEntry>(*this); }
    int cursor_kind() const override { return 7; }
};

using ShopItemSetTest = GameFixture;

TEST_F(ShopItemSetTest, AGameHoldsTheNineEntryNames) {
    Game game;
    std::vector<std::string> names;
    for (const auto& [name, item] : game.shop_items()) {
        names.push_back(name);
        EXPECT_TRUE(item) << name;
    }
    // The vectors are compared in order, so the set must also iterate alphabetically.
    EXPECT_EQ(names, (std::vector<std::string>{"altar", "clock", "horn", "neptun", "owl", "product_storage",
                                               "ridges", "water_storage", "well"}));
}

TEST_F(ShopItemSetTest, FindGivesFreshRefreshedIndependentClonesAndNothingForAnUnknownName) {
    auto prototype = std::make_shared<FakeEntry>();
    const ShopItemSet set{{"well", prototype}};
    auto first = std::dynamic_pointer_cast<FakeEntry>(find_shop_item(set, "well"));
    auto second = std::dynamic_pointer_cast<FakeEntry>(find_shop_item(set, "well"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first.get(), prototype.get());
    EXPECT_EQ(first->refreshes, 1);
    // Changes to one clone must reach neither the other clone nor the prototype; otherwise a price
    // or a selection would carry over into entries handed out later.
    first->price_value = 99;
    first->select();
    EXPECT_EQ(second->price_value, 10);
    EXPECT_FALSE(second->is_selected());
    EXPECT_EQ(prototype->refreshes, 0);
    EXPECT_EQ(prototype->price_value, 10);

    EXPECT_EQ(find_shop_item(set, "nowhere"), nullptr);
    EXPECT_EQ(find_shop_item(set, "nowhere"), nullptr) << "asked twice, still nothing";
}

using ShopPanelOrderTest = FarmItemsFixture;

TEST_F(ShopPanelOrderTest, ThePanelListsOfferedEntriesAndOpensOnlyThoseWithSomethingToShow) {
    Kavo::MemoryImage picture;
    auto offered = std::make_shared<FakeEntry>();
    offered->shown = &picture;
    auto withdrawn = std::make_shared<FakeEntry>();
    withdrawn->offered = false;
    auto sold_out = std::make_shared<FakeEntry>();
    sold_out->shown = &picture;
    sold_out->empty = true;
    auto blank = std::make_shared<FakeEntry>();
    // "a" has a picture and ends in the buy dialog. "c" has one too, but the panel asks
    // nothing_to_buy() before picture(). "d" has no picture and so nothing to show.
    const ShopItemSet set{{"a", offered}, {"b", withdrawn}, {"c", sold_out}, {"d", blank}};

    ScriptedShopPanel panel(enter());
    panel.load(game, set, {"a", "b", "c", "d", "missing"});
    ASSERT_EQ(panel.entries.size(), 3u) << "the withdrawn entry and the unknown name are skipped";
    // Each call records one result, and the entries keep the order of the names given to load(),
    // so the results line up as a, c, d.
    for (const auto& entry : panel.entries)
        panel.show_item_popup(*entry, {0, 0});
    EXPECT_EQ(panel.opened, (std::vector<ScriptedShopPanel::Opened>{ScriptedShopPanel::Opened::buy_dialog,
                                                                     ScriptedShopPanel::Opened::nothing,
                                                                     ScriptedShopPanel::Opened::nothing}));
}

} // namespace
} // namespace tarvo::verdel
