// The sell panel over the farm's products: sorting, paging, the price shown
// and paid with the difficulty, selling one and all, the picture fit and the
// debug count.
#include "verdel/controls/sell_products_control.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/config/config.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/items/product.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_events.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/recording_sounds.h"

using namespace tarvo::verdel;

namespace {

// Keeps the amount of each sale notice in order, so a test sees both the payments and how many
// notices there were.
struct SalesLog : GameEventsListener {
    std::vector<int> sold;
    void on_goods_sold(int money) override { sold.push_back(money); }
};

// The product pictures: "wide" twice as wide as the 50 x 50 frame.
std::map<std::string, std::pair<int, int>> product_pictures() {
    return {{"root/products/wide", {100, 20}}, {"root/products/small", {10, 6}}};
}

// A farm with an empty sell panel setup: nine slots, a picture frame at (5, 5) and a price text
// with a space between thousands. The game belongs to the base class and outlives the log, so the
// destructor has to take the log off again.
struct SellPanel : FarmItemsFixture {
    SellPanel() : FarmItemsFixture(product_pictures()) {
        // The application's sound manager owns the object from here on; the member pointer only
        // looks at what was loaded.
        app.mSoundManager.reset(sounds);
        game.events().add(&log);
        managers.set_common("root/difficult/dif_1_hardcore", "sell_price", "1.25");
        set_slots(9);
        InMemoryPropertyManagers::set(managers.language(), "root/shop_screen_farm/sell_products/image", "position",
                                      "5; 5");
        // Written before create_skin, so that the skin is made with these texts.
        write_raw("strings.xml", R"(<root><shop_screen_farm><sell_prod price="%price% coins"/></shop_screen_farm>
  <delimiter text=" "/></root>)");
        tarvo::vexlo::create_skin();
        enter();
    }
    ~SellPanel() override {
        game.events().remove(&log);
        // The table is a local of a test body and the pointer to it is shared, so it must not stay
        // set for later tests.
        set_difficulty_table(nullptr);
        set_debug_quests(false);
    }

    // Also reaches a panel that already exists, which changes its number of slots at once.
    void set_slots(int count) {
        InMemoryPropertyManagers::set(managers.language(), "root/shop_screen_farm/sell_products", "slots_count",
                                      std::to_string(count));
    }
    static void set_debug_quests(bool on) {
        tarvo::vexlo::app_config().set("debug/@debug_quests", on);
        // Setting the configuration alone does not change the value that is read through
        // standard_config_values; the sync carries it over.
        tarvo::vexlo::standard_config_values().debug_quests.sync();
    }
    // `count` products of the name, priced and sorted by the common properties.
    void add(const std::string& name, int count, int price = 10, int sort_index = 0) {
        // Price and sort index are stored by name, so a second call for the same name changes them
        // for the products added earlier too.
        managers.set_common("root/products/" + name, "price", std::to_string(price));
        managers.set_common("root/products/" + name, "sort_index", std::to_string(sort_index));
        for (int i = 0; i < count; ++i) {
            auto product = std::make_shared<Product>();
            product->set_name(name);
            game.add_item(product);
        }
    }
    // The callback writes into the fixture, so a panel must not outlive it.
    std::unique_ptr<SellProductsControl> make_panel() {
        return std::make_unique<SellProductsControl>(&game, [this](const std::shared_ptr<Product>& product) {
            sold_products.push_back(product->name());
        });
    }
    // Refreshes the panel on every change, as its owner does.
    int listen(SellProductsControl& panel) {
        // The listener holds a reference to the panel. The caller has to remove it by the returned
        // id before the panel goes, or the next change of the inventory would refresh a destroyed
        // panel.
        return game.current_farm()->inventory().add_listener([&panel](InventoryManager*) { panel.refresh(); });
    }
    // The names the slots show, "" for an empty slot.
    static std::vector<std::string> shown(const SellProductsControl& panel) {
        std::vector<std::string> names;
        // A slot holds products of one name, so the first one names it. Empty slots stay in the
        // result, which keeps its indices equal to the slots'.
        for (const auto& slot : panel.slots())
            names.push_back(slot->items().empty() ? "" : slot->items().front()->name());
        return names;
    }
    // The names in one line, followed by "<" and ">" where there is a previous or next page, as in
    // "pj <". Empty slots are left out, so a test that cares about gaps uses shown() instead.
    static std::string page(const SellProductsControl& panel) {
        std::string text;
        for (const std::string& name : shown(panel))
            if (!name.empty())
                text += (text.empty() ? "" : " ") + name;
        return text + (panel.has_previous_page() ? " <" : "") + (panel.has_next_page() ? " >" : "");
    }
    void clear_products() {
        // Products are marked first and removed together afterwards, so the containers do not
        // change while they are walked.
        for (const auto& [name, items] : game.current_farm()->inventory().find_category("product")->items_by_name())
            for (const auto& item : items)
                item->mark_spent();
        game.remove_spent_items();
    }
    int product_count() { return game.current_farm()->inventory().find_category("product")->total_count(); }
    int sounds_of(const std::string& name) const {
        // Counts how often the sound was loaded, which stands for how often it was played.
        return int(std::count(sounds->loaded.begin(), sounds->loaded.end(), name));
    }

    RecordingSounds* sounds = new RecordingSounds;
    SalesLog log;
    std::vector<std::string> sold_products;
};

// Gives "pa", "pb" and so on, so the order of names is the order of the numbers, for i from 0 to
// 25.
std::string name_of(int i) { return std::string("p") + char('a' + i); }

} // namespace

// Nine names fill the page exactly, so there is no second page and next_page changes nothing; the
// tenth name opens one.
TEST_F(SellPanel, NamesSortByIndexThenNameAndPageByNine) {
    const struct {
        int names;
        std::string first_page;
        std::string second_page;
    } cases[] = {
        {0, "", ""},
        {9, "pa pb pc pd pe pf pg ph pi", "pa pb pc pd pe pf pg ph pi"},
        {10, "pa pb pc pd pe pf pg ph pi >", "pj <"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.names; ++i)
            add(name_of(i), 1);
        auto panel = make_panel();
        EXPECT_EQ(page(*panel), c.first_page) << c.names;
        panel->next_page();
        // A page move is shown by the following refresh, which the panel's owner normally brings
        // about.
        panel->refresh();
        EXPECT_EQ(page(*panel), c.second_page) << c.names;
        panel->previous_page();
        panel->refresh();
        EXPECT_EQ(page(*panel), c.first_page) << c.names;
        // Empties the farm for the next case, which adds the same names again.
        clear_products();
    }

    // A lower index comes first whatever the name; equal indices keep the names' order.
    add("zeta", 1, 10, 1);
    add("beta", 1, 10, 5);
    add("alpha", 1, 10, 5);
    auto panel = make_panel();
    EXPECT_EQ(page(*panel), "zeta alpha beta");
}

TEST_F(SellPanel, SellingTheLastNameOfPageTwoGoesBackToPageOne) {
    for (int i = 0; i < 10; ++i)
        add(name_of(i), 1);
    auto panel = make_panel();
    // With the listener in place the sale itself leads to the refresh, so none is called after it.
    const int id = listen(*panel);
    panel->next_page();
    panel->refresh();
    ASSERT_EQ(page(*panel), "pj <");
    panel->slots()[0]->sell_one();
    EXPECT_EQ(page(*panel), "pa pb pc pd pe pf pg ph pi");
    // The nine names left fit on one page, and a start on page two would show nothing.
    EXPECT_EQ(panel->page_start(), 0);
    game.current_farm()->inventory().remove_listener(id);
}

// A kind sold out leaves its slot empty: the next kind does not move under the pointer, where a
// second click would sell it too. A kind new to the page takes a slot no kind held; a page move
// or a new panel deals in order again.
TEST_F(SellPanel, SellingAKindOutMovesNoOtherKind) {
    add("pa", 1);
    add("pb", 2);
    add("pc", 1);
    auto panel = make_panel();
    const int id = listen(*panel);
    using Names = std::vector<std::string>;
    const Names dealt{"pa", "pb", "pc", "", "", "", "", "", ""};
    ASSERT_EQ(shown(*panel), dealt);
    panel->slots()[0]->sell_all();
    EXPECT_EQ(shown(*panel), (Names{"", "pb", "pc", "", "", "", "", "", ""}));
    EXPECT_FALSE(panel->slots()[0]->sell_all_button().is_visible());
    panel->slots()[0]->sell_all(); // the second click at the same place
    // Two "pb" and one "pc" are left, as after the first click.
    EXPECT_EQ(product_count(), 3) << "sells nothing";
    // One of the two "pb" remains, so its slot keeps showing it.
    panel->slots()[1]->sell_one();
    EXPECT_EQ(shown(*panel), (Names{"", "pb", "pc", "", "", "", "", "", ""}));
    add("pd", 1);
    // "pd" goes to the fourth slot and not to the freed first one, where a repeated click would
    // hit it.
    EXPECT_EQ(shown(*panel), (Names{"", "pb", "pc", "pd", "", "", "", "", ""}));
    game.current_farm()->inventory().remove_listener(id);
    EXPECT_EQ(shown(*make_panel()), (Names{"pb", "pc", "pd", "", "", "", "", "", ""}));
}

TEST_F(SellPanel, ThePriceShownIsWhatASalePaysWithTheDifficulty) {
    DifficultyTable table;
    table.set_difficulty(1);
    set_difficulty_table(&table);
    add("apple", 2, 1001);
    auto panel = make_panel();
    const int id = listen(*panel);
    // The reference is used again after the sale, so a refresh has to fill the existing slots and
    // not replace them.
    SellProductsControl::Slot& slot = *panel->slots()[0];
    EXPECT_EQ(slot.price_text().text(), L"1 251 coins"); // 1001 x 1.25 = 1251.25
    EXPECT_EQ(slot.count_text().text(), L"2");
    EXPECT_TRUE(slot.sell_button().is_visible() && slot.sell_all_button().is_visible());
    // With one kind in stock the second slot is empty and offers nothing to press.
    EXPECT_FALSE(panel->slots()[1]->sell_button().is_visible());

    // From zero, the money afterwards is exactly what the sale paid.
    game.set_money(0);
    slot.sell_one();
    EXPECT_EQ(game.money(), 1251); // 1001 x 1.25 = 1251.25
    EXPECT_EQ(log.sold, std::vector<int>{1251});
    EXPECT_EQ(sold_products, std::vector<std::string>{"apple"});
    EXPECT_EQ(product_count(), 1);
    EXPECT_EQ(slot.count_text().text(), L"1");
    EXPECT_EQ(sounds_of("data\\sounds\\sell_one"), 1);
    game.current_farm()->inventory().remove_listener(id);
}

TEST_F(SellPanel, SellingAllPaysAndTellsItemByItem) {
    add("apple", 5, 3);
    auto panel = make_panel();
    game.set_money(0);
    panel->slots()[0]->sell_all();
    EXPECT_EQ(game.money(), 15);
    // Five notices of 3, not one of 15, while the sound is loaded once for the whole sale.
    EXPECT_EQ(log.sold, std::vector<int>(5, 3));
    EXPECT_EQ(sold_products, std::vector<std::string>(5, "apple"));
    EXPECT_EQ(sounds_of("data\\sounds\\sell_all"), 1);
    EXPECT_EQ(game.current_farm()->inventory().find_category("product")->total_count(), 0);
    // No listener is attached here, so the slot empties and hides its buttons without a refresh by
    // the owner.
    EXPECT_EQ(page(*panel), "");
    EXPECT_FALSE(panel->slots()[0]->sell_all_button().is_visible());

    // An empty slot sells nothing.
    panel->slots()[0]->sell_one();
    panel->slots()[0]->sell_all();
    EXPECT_EQ(log.sold.size(), 5u);
}

TEST_F(SellPanel, APictureIsShrunkIntoItsFrameKeepingItsProportionsAndCentred) {
    const struct {
        const char* name;
        // The wide picture is halved to 50 x 10 and lies at y 5 + (50 - 10) / 2 = 25. The small
        // one is not enlarged: it lies at x 5 + (50 - 10) / 2 = 25 and y 5 + (50 - 6) / 2 = 27.
        int x, y, width, height;
    } cases[] = {
        {"wide", 5, 25, 50, 10}, // 100 x 20 into 50 x 50 at (5, 5)
        {"small", 25, 27, 10, 6},
    };
    for (const auto& c : cases) {
        add(c.name, 1);
        auto panel = make_panel();
        Kavo::MemoryImage canvas;
        canvas.Create(100, 100);
        Kavo::Graphics g(&canvas);
        panel->slots()[0]->on_draw(g);
        // The box around the drawn pixels starts inside out, so the first pixel found sets all
        // four sides. If nothing is drawn the width comes out as -100 and the check fails.
        int left = 100, top = 100, right = -1, bottom = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (canvas.GetBits()[y * 100 + x] >> 24) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, c.x) << c.name;
        EXPECT_EQ(top, c.y) << c.name;
        EXPECT_EQ(right - left + 1, c.width) << c.name;
        EXPECT_EQ(bottom - top + 1, c.height) << c.name;
        // Sells the stock, so the next case's product is the one in the first slot.
        panel->slots()[0]->sell_all();
    }
}

TEST_F(SellPanel, TheSlotsFollowTheirCountAndTheDebugCountShowsTheStock) {
    add("apple", 3);
    set_slots(0);
    auto panel = make_panel();
    EXPECT_TRUE(panel->slots().empty());
    set_slots(2);
    // The count of slots follows the property at once, but filling them takes a refresh.
    ASSERT_EQ(panel->slots().size(), 2u);
    EXPECT_EQ(page(*panel), "") << "new slots wait for the next refresh";
    panel->refresh();
    EXPECT_EQ(page(*panel), "apple");

    set_debug_quests(true);
    Product apple;
    apple.set_name("apple");
    game.item_creator().add_prototype(apple);
    Kavo::MemoryImage canvas;
    canvas.Create(10, 10);
    Kavo::Graphics g(&canvas);
    // The debug text is read after a draw because nothing else runs between switching the option
    // on and the check; the pixels themselves do not matter here.
    panel->slots()[0]->on_draw(g);
    EXPECT_EQ(panel->slots()[0]->count_text().text(), L"3/3");
}
