/*
 * Drives the shop panel on a headless screen with mouse moves, presses and keys, and checks its
 * entries, hover, popups and hint balloons. Most tests call start_lane() or start() to set up the
 * game and its farm, then open() to build the panel, then send input and read the panel's state
 * back. The marker entry's state is shared with the clones the panel holds, so a test can change a
 * price or a reaction after the panel is open. Popups are animated, so run_animations() has to
 * come between opening one and sending it keys.
 */
#include "verdel/controls/shop_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/shop_panel_fixture.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {
namespace {

using math::Point2;

// A test entry covering (600, 100) to (700, 200) of the panel; its clones
// share what the test sets and counts.
class MarkerEntry : public ShopItem {
public:
    struct State {
        bool handles_click = false;
        bool sells_water = false;
        int price = 50;
        int performed = 0;
        // Set by start_lane(); click_control() dereferences it once sells_water is on.
        Game* game = nullptr;
        std::shared_ptr<Kavo::MemoryImage> picture;
    };

    explicit MarkerEntry(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // True tells the panel that the entry dealt with the press itself, and no popup opens.
    bool click(ShopControl&) override { return state_->handles_click; }
    void perform() override { ++state_->performed; }
    std::wstring title() const override { return L"Marker"; }
    int price() const override { return state_->price; }
    Kavo::Image* picture() const override { return state_->picture.get(); }
    std::wstring description() const override { return L"A test entry"; }
    bool nothing_to_buy() const override { return false; }
    // Null makes the panel show its ordinary buy dialog; otherwise the returned control becomes
    // the popup's content. The seller's callback holds a bare pointer to this entry, so it must
    // not be used after the entry is gone.
    std::shared_ptr<vexlo::Control> click_control() override {
        if (!state_->sells_water)
            return nullptr;
        // As the barrel entry's: the purchase reaches back into the entry itself.
        return std::make_shared<BuyWaterControl>(*state_->game, [this] { ++state_->performed; });
    }
    // The right and lower edges are outside: x 699 hits, 700 does not.
    bool hit_test(const Point2<int>& p) override { return p.x() >= 600 && p.x() < 700 && p.y() >= 100 && p.y() < 200; }
    std::shared_ptr<ShopItem> clone() const override { return std::make_shared<MarkerEntry>(state_); }
    // Differs from the 7 of a bed and the 1 of empty ground, so the hover test can tell the three
    // apart.
    int cursor_kind() const override { return 8; }

private:
    std::shared_ptr<State> state_;
};

struct ShopControlTest : ShopPanelFixture {
    std::shared_ptr<MarkerEntry::State> marker = std::make_shared<MarkerEntry::State>();

    // The marker joins the game's shop-item set; "nowhere" is not in it.
    void start_lane() {
        // start() creates the game, so the marker can be given it and registered only afterwards.
        // Registration must still come before open(), since the panel clones its entries from the
        // game's set.
        start("lane", "marker; ridges; nowhere; marker");
        marker->game = game;
        marker->picture = std::make_shared<Kavo::MemoryImage>();
        marker->picture->Create(30, 30);
        game->shop_items()["marker"] = std::make_shared<MarkerEntry>(marker);
    }
    int cursor() { return app->cursor_manager().cursor_kind(); }
    // Null when there is no popup or when it holds something else, such as the water seller. A
    // closed popup may still be returned here; its missing parent is what shows that it is closed.
    BuyShopItemControl* dialog() {
        vexlo::Tooltip* frame = panel->popup_frame();
        return frame ? dynamic_cast<BuyShopItemControl*>(frame->content().get()) : nullptr;
    }
    // Steps with drawn frames until the popup animations have run.
    void run_animations() {
        for (int i = 0; i < 4; ++i) {
            step();
            panel->update(0.05f);
        }
    }
};

TEST_F(ShopControlTest, TheListedEntriesAreClonedInOrderAndUnknownNamesSkipped) {
    start_lane();
    ShopControl& shop = open();
    // Four names are listed and one is unknown, which leaves three. The fatal check protects the
    // indexing below.
    ASSERT_EQ(shop.items().size(), 3u);
    EXPECT_TRUE(dynamic_cast<MarkerEntry*>(shop.items()[0].get()));
    EXPECT_EQ(shop.ridges_item(), shop.items()[1].get());
    EXPECT_TRUE(dynamic_cast<MarkerEntry*>(shop.items()[2].get()));
    EXPECT_NE(shop.items()[0], shop.items()[2]) << "a name listed twice gives two clones";
    EXPECT_EQ(shop.dimensions(), math::Dimensions2<int>(800, 600));
    EXPECT_TRUE(shop.weather_dial().skin_path() == "root/game_screen/whether_time_ctrl");
}

TEST_F(ShopControlTest, ThePanelTakesItsPictureSizeCentredOrItsParentsSizeWithoutOne) {
    // The fixture's own 800 x 600 picture is turned off so that the smaller one can take its
    // place.
    start("small", "ridges", false);
    add_picture("data/game/farms/small", 600, 400, 0xFF336633u);
    ShopControl& shop = open();
    EXPECT_EQ(shop.dimensions(), math::Dimensions2<int>(600, 400));
    // Centred on the 800 x 600 screen: (800 - 600) / 2 and (600 - 400) / 2.
    EXPECT_EQ(shop.position(), Point2<int>(100, 100));
    move_mouse(100 + 110, 100 + 5); // the second bed's hot spot, in the panel's coordinates
    EXPECT_EQ(shop.hovered_item(), shop.ridges_item());

    // No picture was added for this location, so the panel falls back to the size of the control
    // it stands on.
    ShopControl bare(screen->control(), *game->farm("bare"));
    EXPECT_FALSE(bare.background());
    EXPECT_EQ(bare.dimensions(), screen->control().dimensions());
    EXPECT_EQ(bare.position(), Point2<int>(0, 0));
}

TEST_F(ShopControlTest, HoverMovesFromEntryToEntryInOneEventAndSetsTheCursor) {
    start_lane();
    ShopControl& shop = open();
    move_mouse(650, 150);
    EXPECT_EQ(shop.hovered_item(), shop.items()[0].get());
    EXPECT_TRUE(shop.items()[0]->is_selected());
    EXPECT_EQ(cursor(), 8);
    // No move over empty ground comes between, so this one event has to deselect the marker and
    // select the bed.
    move_mouse(110, 5); // straight onto an empty bed
    EXPECT_FALSE(shop.items()[0]->is_selected());
    EXPECT_EQ(shop.hovered_item(), shop.ridges_item());
    EXPECT_TRUE(shop.ridges_item()->is_selected());
    EXPECT_EQ(cursor(), 7);
    move_mouse(500, 500);
    EXPECT_EQ(shop.hovered_item(), nullptr);
    EXPECT_EQ(cursor(), 1);
}

TEST_F(ShopControlTest, ThePopupOffersItsBuyButtonOnlyWhenTheMoneyReachesThePrice) {
    start_lane();
    ShopControl& shop = open();
    marker->handles_click = true;
    click(650, 150);
    EXPECT_FALSE(shop.popup_frame()) << "the entry handled the press itself";

    marker->handles_click = false;
    // One short of the marker's price of 50; the second round uses exactly 50, which is enough.
    game->set_money(49);
    click(650, 150);
    ASSERT_TRUE(dialog());
    EXPECT_FALSE(dialog()->buy_button().is_visible()) << "too dear";
    shop.cancel_popup();
    run_animations();

    game->set_money(50);
    click(650, 150);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->buy_button().is_visible());
    // The popup has to finish growing before Enter can reach its dialog.
    run_animations();
    key(13); // Enter buys
    EXPECT_EQ(marker->performed, 1);
    // The frame is taken off the panel but still held by it, so the pointer can be asked for its
    // parent.
    EXPECT_FALSE(shop.popup_frame()->parent()) << "buying closes the popup";
}

TEST_F(ShopControlTest, APopupGrowsOutOfThePressAndShrinksBackIntoIt) {
    start_lane();
    ShopControl& shop = open();
    game->set_money(100);
    click(650, 150);
    vexlo::Tooltip* frame = shop.popup_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parent(), &shop);
    EXPECT_FALSE(frame->is_visible()) << "its picture grows first";
    EXPECT_EQ(shop.popup_origin(), Point2<int>(650, 150));
    EXPECT_EQ(frame->position().x(), (800 - frame->dimensions().width()) / 2);
    // This one controller is the growing animation; it leaves the list when it is done.
    ASSERT_EQ(shop.controllers().controllers().size(), 1u);
    // This press falls on the second bed, which would otherwise react to it.
    click(110, 5);
    EXPECT_EQ(shop.popup_frame(), frame) << "the growing popup takes the input";
    run_animations();
    EXPECT_TRUE(frame->is_visible());
    EXPECT_TRUE(shop.controllers().controllers().empty());

    key(27); // Esc cancels
    // The frame comes off at once, while the shrinking runs on in a controller of its own.
    EXPECT_FALSE(frame->parent());
    ASSERT_EQ(shop.controllers().controllers().size(), 1u);
    run_animations();
    EXPECT_TRUE(shop.controllers().controllers().empty());
    EXPECT_EQ(marker->performed, 0);
}

TEST_F(ShopControlTest, OpeningTheWaterSellerRecordsItsHintAndDropsItsBalloonForGood) {
    // With this hint already shown and "buy_water" not yet, the panel puts up the water balloon
    // when it opens.
    log_in().add_shown_hint("can_buy_water");
    start_lane();
    ShopControl& shop = open();
    EXPECT_TRUE(shop.buy_water_balloon());
    marker->sells_water = true;
    click(650, 150);
    ASSERT_TRUE(shop.popup_frame());
    auto* seller = dynamic_cast<BuyWaterControl*>(shop.popup_frame()->content().get());
    ASSERT_TRUE(seller);
    // Opening the seller is enough to record the hint; nothing has to be bought.
    EXPECT_TRUE(session->user()->has_shown_hint("buy_water"));
    EXPECT_FALSE(shop.buy_water_balloon());
    run_animations();
    seller->exit();
    EXPECT_FALSE(shop.popup_frame()->parent()) << "the seller closes through the panel";
    // Loading the entries again is a chance for the balloon to return; the recorded hint keeps it
    // away.
    shop.load_items();
    EXPECT_FALSE(shop.buy_water_balloon());
}

TEST_F(ShopControlTest, AReloadOfTheEntriesClosesTheWaterSellerThatReachesBackIntoThem) {
    log_in().add_shown_hint("can_buy_water");
    start_lane();
    ShopControl& shop = open();
    marker->sells_water = true;
    click(650, 150);
    ASSERT_TRUE(shop.popup_frame());
    auto* seller = dynamic_cast<BuyWaterControl*>(shop.popup_frame()->content().get());
    ASSERT_TRUE(seller);
    run_animations();
    // A warning answered while the seller shows brings the shop back, which reloads its entries.
    shop.load_items();
    // An ordinary close leaves a detached frame behind, but here the popup is dropped altogether.
    // The old seller's callback points into a clone that the reload replaced.
    EXPECT_EQ(shop.popup_frame(), nullptr);
    run_animations();
    click(650, 150);
    ASSERT_TRUE(shop.popup_frame());
    seller = dynamic_cast<BuyWaterControl*>(shop.popup_frame()->content().get());
    ASSERT_TRUE(seller);
    run_animations();
    // The count lives in the shared state, so it carries over from the old clones to the new ones.
    const int before = marker->performed;
    seller->buy_one();
    EXPECT_EQ(marker->performed, before + 1) << "the seller opened again reaches the entry there is";
}

TEST_F(ShopControlTest, TheFirstPlantBalloonFollowsTheSelectedBedOnTheFirstDayOnly) {
    start();
    ShopControl& shop = open();
    vexlo::Tooltip* balloon = shop.first_vegetation_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->parent(), &shop);
    const Point2<int> first = balloon->position();
    move_mouse(110, 5); // the plant button moves to the second bed
    // The balloon's place is read after an update, with the hovered bed now the second one. Beds
    // stand 100 apart, hence first.x() + 100.
    shop.update(0.01f);
    ASSERT_EQ(shop.first_vegetation_balloon(), balloon);
    EXPECT_EQ(balloon->position(), Point2<int>(first.x() + 100, first.y()));

    game->end_day();
    ShopControl later(screen->control(), *farm);
    EXPECT_FALSE(later.first_vegetation_balloon());
    // Nothing was planted in this test; from the second day on the panel reports the first plant
    // as bought all the same.
    EXPECT_TRUE(later.first_vegetation_bought());
}

TEST_F(ShopControlTest, StartingTheDayBeforeTheFirstPlantBlinksTheBalloonFiveTimes) {
    start();
    ShopControl& shop = open();
    ASSERT_FALSE(shop.first_vegetation_bought());
    shop.show_first_vegetation_hint();
    vexlo::Tooltip* balloon = shop.first_vegetation_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->is_visible());
    // The balloon starts hidden and switches once every tenth of a second: on, off, on, off, on.
    // After the fifth switch it stays visible.
    const bool visible[] = {true, false, true, false, true, true, true};
    for (size_t i = 0; i < std::size(visible); ++i) {
        shop.update(0.1f);
        EXPECT_EQ(balloon->is_visible(), visible[i]) << "after " << (i + 1) << " tenths";
    }
    // With the mark set, asking for the hint must leave the balloon as it is instead of hiding it
    // to start a blink.
    game->set_mark("first_vegetation");
    shop.show_first_vegetation_hint();
    EXPECT_TRUE(balloon->is_visible()) << "no blink once a plant is bought";
}

} // namespace
} // namespace tarvo::verdel
