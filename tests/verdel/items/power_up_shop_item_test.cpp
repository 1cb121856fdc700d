// Power-up levels bought in the farm shop: the items that raise a level when
// filed, the entries that offer the marked next level, and the farm's quest
// actions that file items.
#include "verdel/items/power_up_shop_item.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "kavo/graphics/memory_image.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/items/item_creator.h"
#include "verdel/items/power_up_fixture.h"
#include "verdel/items/power_up_item.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/tutorial_hint_manager.h"

using namespace tarvo::verdel;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

struct PowerUpShop : PowerUpFixture {
    ScriptedShopPanel panel{farm};

    // The cast gives null for an entry of another class, so one null check covers both a missing
    // entry and one of the wrong kind.
    std::shared_ptr<PowerUpShopItem> entry(const std::string& name) {
        return std::dynamic_pointer_cast<PowerUpShopItem>(find_shop_item(game.shop_items(), name));
    }
};

} // namespace

TEST_F(PowerUpShop, TheCatalogueAndTheShopHoldOneOfEachKind) {
    for (const char* name : {"owl", "altar", "neptun", "horn", "clock"}) {
        SCOPED_TRACE(name);
        // Items are made by name through the creator and cast to the common base, so the loop
        // needs no knowledge of the five concrete classes.
        const auto item = std::dynamic_pointer_cast<PowerUpItem>(game.item_creator().create_item(name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name(), name);
        EXPECT_EQ(item->type_key(), std::string(name) + "_inventory");
        EXPECT_EQ(item->game_holder(), game.game_holder());
        ASSERT_NE(item->power_up(), nullptr);
        EXPECT_EQ(item->power_up()->name(), name);
        // The item holds no farm of its own to compare with; it reaches this one through the
        // shared game holder, so the farm is the one the game is currently on.
        EXPECT_EQ(item->power_up()->farm(), &farm);
        EXPECT_TRUE(item->is_farm_item());
        EXPECT_TRUE(item->counts_as_level());
        EXPECT_EQ(item->sell_price(), 0);
        EXPECT_NE(entry(name), nullptr);
    }
}

TEST_F(PowerUpShop, AFiledItemRaisesThePowerUpOfTheCurrentFarm) {
    add_levels("neptun", 2);
    // Throwaway items serve as queries here and below: price, availability and limit depend on the
    // current farm's power-up, not on the item object.
    EXPECT_EQ(NeptunItem(game.game_holder()).buy_price(), 100);
    EXPECT_TRUE(NeptunItem(game.game_holder()).is_available(game));
    // Filing does two things: it raises the power-up by one level and it counts the item in the
    // farm's inventory.
    game.add_item(std::make_shared<NeptunItem>(game.game_holder()));
    EXPECT_EQ(farm.neptun().level(), 1);
    EXPECT_EQ(farm.inventory().item_count(NeptunItem(game.game_holder())), 1);
    game.add_item(std::make_shared<NeptunItem>(game.game_holder()));
    EXPECT_EQ(farm.neptun().level(), 2);
    // The data has two levels and both are taken, so the limit is reached and the item stops being
    // available.
    EXPECT_TRUE(NeptunItem(game.game_holder()).is_at_limit(game));
    EXPECT_FALSE(NeptunItem(game.game_holder()).is_available(game));

    // Another location's farm raises its own.
    Farm& pond = enter("pond");
    // The item is made with the same holder as before. What differs is the farm the game is on
    // when it is filed, so pond goes to level 1 and the first farm stays at 2.
    game.add_item(std::make_shared<NeptunItem>(game.game_holder()));
    EXPECT_EQ(pond.neptun().level(), 1);
    EXPECT_EQ(farm.neptun().level(), 2);
}

TEST_F(PowerUpShop, ItemRecordsKeepNameTypeKeyAndTheSharedHolder) {
    const auto altar = std::make_shared<AltarItem>(game.game_holder());
    const auto owl = std::make_shared<OwlItem>(game.game_holder());
    MemoryOut out;
    tarvo::io::write_shared(out.stream, altar);
    tarvo::io::write_shared(out.stream, owl);
    // The holder is written a third time, on its own, after both items have already referred to
    // it. Reading it back gives the pointer to compare theirs with.
    tarvo::io::write_shared(out.stream, game.game_holder());
    out.stream.finish();

    MemoryIn in(out.bytes());
    std::shared_ptr<AltarItem> altar_read;
    std::shared_ptr<OwlItem> owl_read;
    std::shared_ptr<GameHolder> holder_read;
    // The reads follow the order of the writes, since the stream resolves a repeated object from
    // what it has read before.
    tarvo::io::read_shared(in.stream, altar_read);
    tarvo::io::read_shared(in.stream, owl_read);
    tarvo::io::read_shared(in.stream, holder_read);
    ASSERT_TRUE(in.stream.good());
    ASSERT_TRUE(altar_read && owl_read && holder_read);
    EXPECT_EQ(altar_read->name(), "altar");
    EXPECT_EQ(altar_read->type_key(), "altar_inventory");
    // Comparing pointers, not contents: items that each came back with a private holder would look
    // right but would no longer follow the same game.
    EXPECT_EQ(altar_read->game_holder(), holder_read);
    EXPECT_EQ(owl_read->name(), "owl");
    EXPECT_EQ(owl_read->game_holder(), holder_read);

    // The owl's record carries no names; the others' do.
    MemoryOut owl_bytes, altar_bytes;
    // write() is called directly so that the bytes hold the item's own record, without what
    // write_shared adds around it.
    owl->write(owl_bytes.stream);
    altar->write(altar_bytes.stream);
    EXPECT_EQ(owl_bytes.bytes().find("owl"), std::string::npos);
    EXPECT_NE(altar_bytes.bytes().find("altar_inventory"), std::string::npos);
}

TEST_F(PowerUpShop, TheFarmsQuestActionsFileItemsUpToTheirLimits) {
    for (const char* name : {"owl", "clock"})
        add_levels(name, 5);
    // Four calls against five levels of data, so what stops the levels is the limit in the quest
    // actions: the owl goes 1, 2, 3 and stays, the clock 1, 2 and stays.
    for (int n = 0; n < 4; ++n) {
        farm.add_owl();
        farm.add_clock();
    }
    EXPECT_EQ(farm.owl().level(), 3) << "an owl at level 2 takes one more";
    EXPECT_EQ(farm.clock().level(), 2) << "a clock at level 2 takes none";

    farm.remove_owl();
    // Removal takes back the level, the inventory entry and the obstacle together. A leftover
    // inventory count would keep the owl counted as owned.
    EXPECT_EQ(farm.owl().level(), 0);
    EXPECT_EQ(farm.inventory().item_count(OwlItem(game.game_holder())), 0);
    EXPECT_EQ(std::count(farm.obstacles().begin(), farm.obstacles().end(), farm.dynamic_obstacle("owl")), 0);
}

TEST_F(PowerUpShop, ALevelIsOfferedOnlyUnderItsMark) {
    add_levels("altar", 2);
    // Level data alone doesn't make an offer; the game's mark for that level is needed too.
    EXPECT_FALSE(entry("altar")->can_buy(game)) << "level 0 without the mark";
    EXPECT_EQ(entry("altar")->picture_animation(), nullptr);

    // The mark is named after the power-up and the level to be bought, so at level 0 it ends in 1.
    game.set_mark("shop_altar_1");
    const auto offered = entry("altar");
    EXPECT_TRUE(offered->can_buy(game));
    EXPECT_TRUE(offered->next_level_offered());
    EXPECT_EQ(offered->price(), 100);
    // Half is the resting fade of a level that can be bought, as opposed to the full 1.0 of an
    // owned one.
    EXPECT_FLOAT_EQ(offered->fade(), 0.5f);
    EXPECT_EQ(offered->cursor_kind(), 7);
    EXPECT_FALSE(offered->nothing_to_buy());
    ASSERT_NE(offered->picture_animation(), nullptr);
    EXPECT_EQ(offered->picture_animation()->image(), &picture("altar", 1, "stand"));
    ASSERT_NE(offered->picture(), nullptr);
    // The entry's picture is a single frame, although the animation runs on the whole sheet.
    EXPECT_EQ(offered->picture()->GetWidth(), frame_width);
    EXPECT_EQ(offered->picture()->GetHeight(), frame_height);
    EXPECT_EQ(offered->title(), L"root/item_names/@altar1") << "a missing text shows its key";
    EXPECT_EQ(offered->description(), L"root/desc/@altar1");
    EXPECT_TRUE(offered->hit_test({place_x, place_y}));
    EXPECT_FALSE(offered->hit_test({place_x + 40, place_y}));
    // The entry has been looked up and asked several times by now, and the hint must still be in
    // the queue once.
    EXPECT_EQ(game.tutorials().queues().at("shop_glade"), std::list<std::string>{"altar"}) << "queued once";

    panel.load(game, game.shop_items(), {"altar"});
    ASSERT_EQ(panel.entries.size(), 1u);
    panel.show_item_popup(*panel.entries.front(), {0, 0});
    EXPECT_EQ(panel.opened.back(), ScriptedShopPanel::Opened::buy_dialog);

    add_levels("owl", 1);
    game.set_mark("shop_owl_1");
    // The owl's text key has "_level" between name and number, where the altar's has the number
    // alone.
    EXPECT_EQ(entry("owl")->title(), L"root/item_names/@owl_level1") << "the owl's texts";
}

TEST_F(PowerUpShop, BuyingALevelOffersTheNextMarkedOneAfterTheNextUpdate) {
    add_levels("horn", 3);
    game.set_mark("shop_horn_1");
    game.set_mark("shop_horn_2");
    game.set_mark("shop_horn_3");
    // With level 1 owned, the entry starts by offering level 2, which its price of 200 confirms.
    raise(farm.horn(), 1);
    game.set_money(1000);
    const auto horn = entry("horn");
    ASSERT_EQ(horn->price(), 200);
    horn->perform();
    EXPECT_EQ(game.money(), 800);
    EXPECT_EQ(farm.horn().level(), 2);
    // perform() raises the level at once, but the entry still shows the picture of what was
    // bought. Code that reads the picture straight after a purchase sees the old one.
    EXPECT_EQ(horn->picture_animation()->image(), &picture("horn", 2, "stand")) << "until the next update";
    horn->update(0.033f);
    EXPECT_EQ(horn->picture_animation()->image(), &picture("horn", 3, "stand"));
    EXPECT_EQ(horn->price(), 300);
    EXPECT_FLOAT_EQ(horn->fade(), 0.5f);

    // This buys the last level, so no mark or data is left to offer and the entry turns from
    // buyable to owned.
    horn->perform();
    EXPECT_EQ(farm.horn().level(), 3);
    EXPECT_TRUE(horn->sold_out());
    EXPECT_TRUE(horn->nothing_to_buy());
    EXPECT_EQ(horn->cursor_kind(), 1);
    // For an entry on offer a deselect starts the fade back to 0.5, which takes 0.5 s. A full
    // second passes here and the fade stays at 1.0.
    horn->on_deselect();
    horn->update(1.0f);
    EXPECT_FLOAT_EQ(horn->fade(), 1.0f) << "frozen once sold out";
}

TEST_F(PowerUpShop, TheTopLevelShowsOpaqueAndOpensNothing) {
    add_levels("clock", 1);
    game.set_mark("shop_clock_1");
    // This mark names a level the data doesn't have. It must not lead to an offer: mark and level
    // data are both required.
    game.set_mark("shop_clock_2");
    raise(farm.clock(), 1);
    panel.load(game, game.shop_items(), {"clock"});
    ASSERT_EQ(panel.entries.size(), 1u);
    // Casting a reference throws on a wrong type, so the test stops here and doesn't go on with a
    // null pointer.
    auto& clock = dynamic_cast<PowerUpShopItem&>(*panel.entries.front());
    EXPECT_FALSE(clock.next_level_offered());
    EXPECT_FLOAT_EQ(clock.fade(), 1.0f);
    EXPECT_EQ(clock.cursor_kind(), 1);
    EXPECT_EQ(clock.picture_animation()->image(), &picture("clock", 1, "stand"));
    // The balloon is built even with nothing to sell and is merely hidden, so code may reach it
    // through the pointer but must check its visibility.
    ASSERT_NE(clock.balloon(), nullptr);
    EXPECT_FALSE(clock.balloon()->is_visible()) << "no price to show";
    panel.show_item_popup(clock, {0, 0});
    EXPECT_EQ(panel.opened.back(), ScriptedShopPanel::Opened::nothing);
}

TEST_F(PowerUpShop, TheFadeTakesTimeInProportionToTheWayLeft) {
    add_levels("owl", 1);
    game.set_mark("shop_owl_1");
    const auto owl = entry("owl");
    struct Step {
        bool select;
        float dt;
        float expected;
    };
    // 0.1 s from half to full, 0.5 s back: from 0.75 up takes 0.05 s.
    const Step steps[] = {{true, 0.05f, 0.75f}, {true, 0.05f, 1.0f},   {false, 0.25f, 0.75f},
                          {true, 0.025f, 0.875f}, {true, 0.025f, 1.0f}, {false, 0.5f, 0.5f}};
    // select() and deselect() are called on a change only, so two steps with the same flag
    // continue one fade and don't restart it.
    bool selected = false;
    for (const Step& step : steps) {
        if (step.select != selected) {
            step.select ? owl->select() : owl->deselect();
            selected = step.select;
        }
        owl->update(step.dt);
        // Traced: 0.5 + 0.5 * 0.05 / 0.1 = 0.75, then 1.0; back 0.5 * 0.25 / 0.5 = 0.25 to 0.75;
        // up 0.5 * 0.025 / 0.1 = 0.125 to 0.875, then 1.0; and 0.5 s down to 0.5.
        EXPECT_NEAR(owl->fade(), step.expected, 1e-4f);
    }
}
