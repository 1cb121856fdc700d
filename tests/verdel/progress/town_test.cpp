// Towns: their saved form, traders, menu requests and the status panel.
#include <gtest/gtest.h>

#include "tarvo/stream_bytes.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/static_image.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/items/product.h"
#include "verdel/progress/quest_town_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

using TownTest = QuestTownFixture;
using Pairs = std::multimap<std::string, std::string>;

// Comparing written bytes covers the whole saved form at once, including parts the town has no
// getter for.
std::string bytes_of(const Town& town) {
    MemoryOut out;
    town.write(out.stream);
    return out.bytes();
}

TEST_F(TownTest, TradersComeFromTheLocationsDataOncePerName) {
    Trader& grocer = town->trader("grocer");
    EXPECT_EQ(grocer.name, "grocer");
    // The kinds are a set, so the "product" listed twice counts once; the buy list is a multimap
    // and keeps both apples.
    EXPECT_EQ(grocer.goods_kinds, (std::set<std::string>{"product", "seed"}));
    // Both "product" elements count, in document order; "weapon" is no goods kind here.
    EXPECT_EQ(grocer.buy_list, (Pairs{{"product", "apple"}, {"product", "pear"}, {"product", "apple"}, {"seed", "rose"}}));
    EXPECT_EQ(grocer.sell_list, (Pairs{{"product", "apple"}}));
    // Asking again gives the same object, so references to a trader stay usable.
    EXPECT_EQ(&town->trader("grocer"), &grocer);

    const Trader& smith = town->trader("smith");
    EXPECT_TRUE(smith.goods_kinds.empty());
    EXPECT_TRUE(smith.buy_list.empty() && smith.sell_list.empty());
    EXPECT_EQ(town->traders().size(), 2u);

    // The vector starts with one element to show that old contents are replaced: 4 goods come out,
    // not 5.
    std::vector<InventoryItemPtr> goods{nullptr};
    grocer.collect_goods(game.item_creator(), goods);
    // There is one place per entry of the buy list, and a name that cannot be created keeps its
    // place as null. Callers have to expect null elements; rose exists because the fixture added
    // its kind.
    ASSERT_EQ(goods.size(), 4u);
    EXPECT_EQ(goods[0], nullptr) << "no apple in the catalogue";
    ASSERT_NE(goods[3], nullptr);
    EXPECT_EQ(goods[3]->name(), "rose");

    auto apple = std::make_shared<Product>();
    apple->set_name("apple");
    farm.inventory().add_item(apple);
    // The stale name has to disappear, as the map is refilled and not added to. The same rule
    // empties it below for smith, who has no sell list.
    Trader::ItemsByName sellable{{"stale", {}}};
    grocer.collect_sellable(farm.inventory(), sellable);
    ASSERT_EQ(sellable.size(), 1u);
    EXPECT_EQ(sellable.at("apple"), (std::list<InventoryItemPtr>{apple}));
    smith.collect_sellable(farm.inventory(), sellable);
    EXPECT_TRUE(sellable.empty());
}

TEST_F(TownTest, ATownReadBackWritesTheSameBytesWithItsTextsLoadedAgain) {
    // Asking for the trader, storing the state and setting a status put something other than
    // defaults into each part of the saved form.
    town->trader("grocer");
    manager().update_quests();
    act("store_state");
    tarvo::vexlo::quests::find_quest(town->quests(), "bread")->set_status(1);
    const std::string bytes = bytes_of(*town);
    EXPECT_EQ(bytes.substr(0, 8), Bytes().i32(0).i32(0).data) << "the simple town's version, then the town's";

    // Made without a name: the name, and with it the texts to load, comes from the stream.
    SimpleTown loaded(&game);
    MemoryIn in(bytes);
    loaded.read(in.stream);
    ASSERT_TRUE(in.stream.good());
    EXPECT_EQ(loaded.name(), "location_2");
    EXPECT_EQ(loaded.traders(), town->traders());
    // Writing again has to give equal bytes, so nothing read is dropped, added or put in another
    // order.
    EXPECT_EQ(bytes_of(loaded), bytes);
    const auto* bread = tarvo::vexlo::quests::find_quest(loaded.quests(), "bread");
    ASSERT_NE(bread, nullptr);
    EXPECT_EQ(bread->status(), 1);
    EXPECT_EQ(bread->header(), L"Bread of the day");
    EXPECT_TRUE(loaded.quest_manager().location_state().stored);
    EXPECT_EQ(location_name(loaded), "location_2");
    EXPECT_FALSE(quests_all_done(loaded)) << "the cellar is still to do";
    // "bread" came back with status 1, so the cellar is the only quest still holding the answer at
    // false.
    tarvo::vexlo::quests::find_quest(loaded.quests(), "cellar")->set_status(1);
    EXPECT_TRUE(quests_all_done(loaded));
}

TEST_F(TownTest, ClearingTheMenuRequestClearsThePanelsToo) {
    tarvo::vexlo::Control root;
    town->attach_view_forward(&root);
    ItemStatControl* panel = town->status_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(town->picture()->parent(), &root);

    panel->on_menu_button();
    // The press is first noted by the panel; update() carries it over to the town. Clearing only
    // the town's flag would let the next update() raise it again.
    town->update(0.033f);
    EXPECT_TRUE(town->menu_requested());
    town->clear_menu_request();
    EXPECT_FALSE(town->menu_requested());
    EXPECT_FALSE(panel->menu_requested());
    town->update(0.033f);
    EXPECT_FALSE(town->menu_requested()) << "the same press does not ask again";

    // A request of the town's own stays until cleared.
    town->request_menu();
    town->update(0.033f);
    EXPECT_TRUE(town->menu_requested());
}

TEST_F(TownTest, ThePanelIsReplacedByAttachingAndDroppedByDetaching) {
    tarvo::vexlo::Control root;
    town->attach_view_forward(&root);
    const ItemStatControl* first = town->status_panel();
    town->attach_status_panel_forward(&root);
    EXPECT_NE(town->status_panel(), nullptr);
    // Attaching again makes a new panel, so a pointer kept from before must not be used; here only
    // its address is compared.
    EXPECT_NE(town->status_panel(), first);

    game.quest_journal().add_entry("location_1/a", "anna", L"Apples", "a", "location_1"); // news to read
    // The label follows the journal's unread flag: "w" while there is news, "q" once it is read.
    // Both kinds of update refresh it.
    town->update_with_journal(0.033f);
    EXPECT_EQ(town->status_panel()->quest_button_label(), L"w");
    game.quest_journal().set_unread(false);
    town->update(0.033f);
    EXPECT_EQ(town->status_panel()->quest_button_label(), L"q");

    town->detach_view_forward();
    EXPECT_EQ(town->status_panel(), nullptr);
    EXPECT_EQ(town->picture()->parent(), nullptr);
    // Without a view there is no panel, and update() and clear_menu_request() have to do without
    // one.
    town->update(0.033f);
    town->clear_menu_request();
    EXPECT_FALSE(town->menu_requested());
}

TEST_F(TownTest, TheJournalLosesOneFinishedQuestOfTheTownPerStep) {
    game.quest_journal().add_entry("location_2/bread", "baker", L"Bread", "bread", "location_2");
    game.quest_journal().add_entry("location_2/cellar", "miller", L"Cellar", "cellar", "location_2");
    tarvo::vexlo::quests::find_quest(town->quests(), "bread")->set_status(1);
    // Only bread has a status other than 0, so one step removes its entry and leaves the cellar's,
    // which is not finished.
    town->update_with_journal(0.033f);
    EXPECT_EQ(game.quest_journal().entries().count("location_2/bread"), 0u);
    EXPECT_EQ(game.quest_journal().entries().count("location_2/cellar"), 1u);
}

} // namespace
