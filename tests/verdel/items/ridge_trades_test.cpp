/*
 * Plays through trades on the ridges entry of an open shop panel with pointer moves, clicks, keys
 * and button presses, and checks the resulting buttons, balloon, dialogs, money and beds. Pointing
 * at a bed sends the matching button under it, and a click opens either the balloon of plant kinds
 * or a dialog; a finished trade changes the farm and moves the button to the next bed it can
 * serve. The panel tests call start() before they touch marks or money, and open() before they use
 * the entry. Button movement and backgrounds catch up in panel->update(). The last test needs no
 * panel and checks only where a balloon is placed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/sell_shop_vegetation.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_panel_fixture.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/ridges_shop_item.h"

namespace tarvo::verdel {
namespace {

using math::Point2;

// The ridges entry of a panel at "meadow": installed beds with hot spots
// (10, 5), (110, 5), (210, 5), beds for sale at (310, 5) and (410, 5) that a
// bed of 40 buys. The click-menu holders get 30 x 20 backgrounds.
struct RidgeTradesTest : ShopPanelFixture {
    static constexpr const char* looks = "root/locations/meadow/shop_control/click_obj_buttons/ridges";

    // The bed and plant signs share the same pictures, and all three pictures are 30 x 20, so a
    // holder keeps its size whichever background it shows.
    RidgeTradesTest() {
        for (const char* name : {"buy", "cant_buy", "sell"})
            add_picture(std::string(name) + ".png", 30, 20, 0xFFFFFFFFu);
        for (const auto& [property, file] : {std::pair{"buy_veg_img", "buy.png"},
                                             {"cant_buy_veg_img", "cant_buy.png"},
                                             {"sell_veg_img", "sell.png"},
                                             {"buy_rig_img", "buy.png"},
                                             {"cant_buy_rig_img", "cant_buy.png"}})
            InMemoryPropertyManagers::set(managers.language(), looks, property, file);
    }
    RidgesShopItem& ridges() { return *panel->ridges_item(); }
    // A closed dialog can still be held by the entry, so having a parent is what tells an open
    // one. The result is also null when the open dialog shows something else, such as the selling
    // content.
    BuyShopItemControl* ridge_dialog() {
        const auto& dialog = ridges().dialog();
        return dialog && dialog->parent() ? dynamic_cast<BuyShopItemControl*>(dialog->content().get()) : nullptr;
    }
    // Where a holder of a bed hangs: centred under the bed's hot spot, inside the window, 4 px below
    // the bed and its plant (the beds are one row, their pictures 20 x 10 from y 0, so nothing lies
    // under them).
    Point2<int> under(const ShopButtonCtrl& holder, Point2<int> hot_spot) {
        // Bare beds end at y 10, which puts a holder at y 14; a plant that reaches lower pushes it
        // further down.
        int bottom = 10;
        // Hot spots lie 100 px apart, so a distance under 50 px can match only the plant on this
        // bed and not a neighbour's.
        for (const auto& ridge : farm->ridges())
            if (Vegetation* plant = ridge->vegetation(); plant && std::abs(ridge->position().x() - hot_spot.x()) < 50)
                bottom =
                    std::max(bottom, ridge->position().y() + plant->image_offset().y() + plant->image()->GetHeight());
        // A holder 30 px wide gets its left edge at 95 for hot spot 110; for hot spot 10 it would
        // be -5, which is raised to 0.
        return {std::max(0, hot_spot.x() - holder.dimensions().width() / 2), bottom + 4};
    }
    // A click on the strip's column of the kind.
    void choose(const std::string& kind) {
        BuyVegetationControl& strip = *ridges().balloon_content();
        // A kind the strip does not offer sends no event at all; the caller notices because the
        // bed stays empty.
        for (const auto& entry : strip.entries()) {
            if (entry.plant->kind() != kind)
                continue;
            vexlo::Input input;
            const Point2<int> corner = strip.absolute_position();
            input.set_cursor_position({corner.x() + entry.position.x() + 1, corner.y() + entry.position.y() + 1});
            // The cursor was put 1 px inside the column, in absolute coordinates. The position
            // event goes first, so the pointer is on the column when the press arrives.
            strip.process_event(vexlo::PositionEvent(input, {0, 0}));
            strip.process_event(vexlo::SelectPressEvent(input));
        }
    }
    // Steps with drawn frames until the dialogs' animations have run.
    void settle() {
        // Four rounds of 0.05 s give the panel 0.2 s of animation time.
        for (int i = 0; i < 4; ++i) {
            step();
            panel->update(0.05f);
        }
    }
    // Counts how many times the name was loaded, which these tests take as the number of times it
    // was played.
    long played(const std::string& sound) {
        return std::count(app->sounds->loaded.begin(), app->sounds->loaded.end(), sound);
    }
};

TEST_F(RidgeTradesTest, TheButtonsHangUnderTheirBedsAndFollowThePointer) {
    start();
    plant_on(bed(0), "rose");
    // The marks allow plants to be sold and beds to be offered; together with the rose on the
    // first bed they give all three buttons a bed to hang under.
    game->set_mark("shop_vegetation");
    game->set_mark("shop_ridges");
    open();
    const ShopButtonCtrl& plant = *ridges().plant_holder();
    const ShopButtonCtrl& sell = *ridges().sell_holder();
    const ShopButtonCtrl& ridge = *ridges().ridge_holder();
    EXPECT_EQ(plant.dimensions(), math::Dimensions2<int>(30, 20)) << "sized to its background";
    EXPECT_EQ(plant.position(), under(plant, {110, 5})) << "the first empty bed";
    EXPECT_EQ(sell.position(), under(sell, {10, 5})) << "the first planted bed";
    EXPECT_EQ(ridge.position(), under(ridge, {310, 5})) << "the first bed for sale";
    EXPECT_TRUE(plant.is_visible() && sell.is_visible() && ridge.is_visible());
    EXPECT_EQ(ridges().ridge_price_text()->spot().text(), L"40");

    // Hovering another empty bed changes the target at once, but the position stays where it was
    // until updates run.
    move_mouse(210, 5);
    EXPECT_EQ(plant.target(), under(plant, {210, 5})) << "moves with a fade";
    EXPECT_EQ(plant.position(), under(plant, {110, 5}));
    // Thirty updates of 0.01 s, 0.3 s in all, are enough for the button to arrive and its fade to
    // end.
    for (int i = 0; i < 30; ++i)
        panel->update(0.01f);
    EXPECT_EQ(plant.position(), under(plant, {210, 5}));
    EXPECT_FALSE(plant.is_fading());
}

TEST_F(RidgeTradesTest, WithoutTheMarkNoBedIsForSaleAndAReservedBedsButtonsLeaveTheScreen) {
    // Written before start(), so that the farm is set up with it. The plant name reserves the
    // first bed, the one at (10, 5).
    managers.set_common("root/locations/meadow/farm/ridges/at_start/ridge_1", "veg_name", "rose");
    start();
    open();
    EXPECT_FALSE(ridges().ridge_holder()->is_visible());
    EXPECT_EQ(ridges().nodes().size(), 3u);
    move_mouse(10, 5);
    // The target lies outside the window, so the button leaves the screen instead of lingering
    // under the previous bed.
    EXPECT_EQ(ridges().plant_holder()->target(), Point2<int>(-100, -100));
    EXPECT_EQ(app->cursor_manager().cursor_kind(), 1);
    click(10, 5);
    EXPECT_FALSE(ridges().balloon()) << "a reserved bed takes no plant";
}

TEST_F(RidgeTradesTest, TheHolderBackgroundsFollowTheMoneyOnTheNextStep) {
    start();
    game->set_mark("shop_ridges");
    game->set_money(0);
    open();
    Kavo::Image* cant_buy = ResourceManager::instance()->image("shop", "cant_buy.png");
    Kavo::Image* buy = ResourceManager::instance()->image("shop", "buy.png");
    // Backgrounds are compared by pointer, which relies on the manager returning the same image
    // whenever a name is asked for again.
    EXPECT_EQ(ridges().plant_holder()->background(), cant_buy);
    EXPECT_EQ(ridges().ridge_holder()->background(), cant_buy);
    // 40 is exactly the price of a bed, so the sign has to turn payable at equality and not only
    // above it.
    game->set_money(40);
    EXPECT_EQ(ridges().ridge_holder()->background(), cant_buy) << "not before the step";
    panel->update(0.01f);
    EXPECT_EQ(ridges().plant_holder()->background(), buy);
    EXPECT_EQ(ridges().ridge_holder()->background(), buy);
    // Spent down again, each sign is drawn anew at once: it does not look payable until the pointer moves.
    for (ShopButtonCtrl* holder : {ridges().plant_holder().get(), ridges().ridge_holder().get()})
        holder->impl()->mDirty = false;
    // The dirty flags were cleared just before, so a set flag below can come only from this drop
    // in money.
    game->set_money(0);
    panel->update(0.01f);
    for (ShopButtonCtrl* holder : {ridges().plant_holder().get(), ridges().ridge_holder().get()}) {
        EXPECT_EQ(holder->background(), cant_buy);
        EXPECT_TRUE(holder->impl()->mDirty) << "the dear look waits for a redraw";
    }
}

TEST_F(RidgeTradesTest, ABedIsBoughtWithExactlyItsPriceAndTheButtonMovesOn) {
    start();
    game->set_mark("shop_ridges");
    // One below the price of 40: the dialog still opens, but without its buy button.
    game->set_money(39);
    open();
    click(310, 5);
    ASSERT_TRUE(ridge_dialog());
    EXPECT_FALSE(ridge_dialog()->buy_button().is_visible()) << "one unit short";
    settle();
    // 27 is the Escape key, which closes the dialog without a purchase; the 13 further down is
    // Enter, which buys.
    key(27);
    EXPECT_FALSE(ridge_dialog());

    // Enough for two beds at 40 each, which is why the money ends at exactly 0.
    game->set_money(80);
    for (const int bed_x : {310, 410}) {
        settle();
        // Selecting and releasing the button presses it without the mouse. The pointer therefore
        // stays at (310, 5) for both purchases, and the popup origin checked at the end is still
        // that point.
        ridges().ridge_button()->set_selected(true);
        ridges().ridge_button()->set_selected(false);
        ASSERT_TRUE(ridge_dialog()) << bed_x;
        EXPECT_TRUE(ridge_dialog()->buy_button().is_visible());
        settle();
        key(13);
        EXPECT_FALSE(ridge_dialog()) << "a purchase closes the dialog";
        // The three beds installed at the start become four and then five.
        EXPECT_EQ(farm->ridges().size(), bed_x == 310 ? 4u : 5u);
        if (bed_x == 310) {
            const ShopButtonCtrl& holder = *ridges().ridge_holder();
            EXPECT_EQ(holder.target(), under(holder, {410, 5})) << "on to the next bed for sale";
            // The bought bed follows the three installed ones, so its node has index 3.
            EXPECT_TRUE(ridges().nodes()[3]->is_installed());
        }
    }
    EXPECT_EQ(game->money(), 0);
    EXPECT_FALSE(ridges().ridge_holder()->is_visible()) << "no bed left for sale";
    EXPECT_EQ(ridges().popup_origin(), Point2<int>(310, 5)) << "the pointer when the button was pressed";
}

TEST_F(RidgeTradesTest, APlantIsBoughtFromTheBalloonOntoTheBedUnderThePlantButton) {
    start();
    game->set_money(1000);
    open();
    ASSERT_TRUE(panel->first_vegetation_balloon());
    // This click on an empty bed opens the balloon and must also take down the panel's own hint.
    click(110, 5);
    ASSERT_TRUE(ridges().balloon_content());
    EXPECT_TRUE(ridges().has_open_popup());
    EXPECT_FALSE(panel->first_vegetation_balloon()) << "the panel's hint makes way";
    // No plant has been bought yet, so an update could bring the hint back; the open balloon has
    // to prevent that.
    panel->update(0.01f);
    EXPECT_FALSE(panel->first_vegetation_balloon()) << "and stays away while the balloon is open";

    Vegetation rose;
    rose.set_kind("rose");
    // Worked out from a separate rose with the current skills, so the test does not depend on a
    // particular configured price.
    const int price = effective_buy_price(rose, game->skills());
    choose("rose");
    EXPECT_FALSE(ridges().has_open_popup());
    EXPECT_EQ(game->money(), 1000 - price);
    ASSERT_TRUE(bed(1).vegetation());
    EXPECT_EQ(bed(1).vegetation()->kind(), "rose");
    // The link must hold in both directions: the bed knows its plant and the plant knows its bed.
    EXPECT_EQ(bed(1).vegetation()->ridge(), &bed(1));
    EXPECT_TRUE(game->has_mark("first_vegetation"));
    EXPECT_EQ(played("data\\sounds\\vegetation_buy"), 1);
    const ShopButtonCtrl& holder = *ridges().plant_holder();
    // With the second bed planted, the first empty one is bed(0), which comes before bed(2).
    EXPECT_EQ(holder.target(), under(holder, {10, 5})) << "the plant button moves to the next empty bed";

    // Its button, bound again after the refresh, opens the balloon for that bed.
    ridges().plant_button()->set_selected(true);
    ridges().plant_button()->set_selected(false);
    ASSERT_TRUE(ridges().has_open_popup());
    choose("tulip");
    // The plant lands on the bed the button had moved to, not on the one the first balloon was
    // opened for.
    ASSERT_TRUE(bed(0).vegetation());
    EXPECT_EQ(bed(0).vegetation()->kind(), "tulip");
    // Two plants have been bought by now, yet the entry may stand in the queue once. If the queue
    // itself is absent, at() throws and the test fails.
    const auto& queue = game->tutorials().queues().at("shop_location_1");
    EXPECT_EQ(std::count(queue.begin(), queue.end(), "start_day"), 1) << "queued once";
}

// A sign high up opens its balloon below the pointer: the pointer resting or moving on it must not
// take it away, as a tooltip the pointer has left goes.
TEST_F(RidgeTradesTest, ABalloonHangingBelowThePointerStaysWhileThePointerRestsOnIt) {
    start();
    game->set_money(1000);
    open();
    // The sign has to reach its resting place before its position is read, or the clicks would
    // miss it.
    for (int i = 0; i < 30; ++i)
        panel->update(0.01f);
    const ShopButtonCtrl& sign = *ridges().plant_holder();
    const Point2<int> middle(sign.position().x() + sign.dimensions().width() / 2,
                             sign.position().y() + sign.dimensions().height() / 2);
    // The fixture loads the strip's pictures on their first showing: the second balloon has its size.
    click(middle.x(), middle.y());
    settle();
    ridges().close_balloon();
    click(middle.x(), middle.y());
    ASSERT_TRUE(ridges().has_open_popup());
    const vexlo::Tooltip& balloon = *ridges().balloon();
    // A precondition of the test: the balloon must reach more than 10 px below the click,
    // otherwise the hover and the move would not exercise this case.
    ASSERT_TRUE(balloon.position().y() >= 0 && balloon.position().y() + balloon.dimensions().height() > middle.y() + 10)
        << "no room above the sign: the balloon hangs below the pointer";
    screens().on_message(platform::WM_MOUSEHOVER, 0, point(middle.x(), middle.y()));
    EXPECT_TRUE(ridges().has_open_popup()) << "the resting pointer's hover closed it";
    move_mouse(middle.x() + 1, middle.y());
    EXPECT_TRUE(ridges().has_open_popup()) << "a move on the sign closed it";
    choose("tulip");
    // The click hit the sign and not a bed, so the plant goes to the bed the sign hangs under, the
    // first empty one.
    ASSERT_TRUE(bed(0).vegetation());
    EXPECT_EQ(bed(0).vegetation()->kind(), "tulip");
}

TEST_F(RidgeTradesTest, APlantedBedOpensTheSellDialogOnlyWithTheMark) {
    start();
    auto plant = plant_on(bed(0), "rose");
    open();
    click(10, 5);
    EXPECT_FALSE(ridges().dialog()) << "selling needs \"shop_vegetation\"";
    EXPECT_FALSE(ridges().has_open_popup()) << "nor does a planted bed take a plant";

    // The mark takes effect on the open panel: the click that did nothing before now opens the
    // selling dialog.
    game->set_mark("shop_vegetation");
    game->set_money(0);
    move_mouse(10, 5);
    click(10, 5);
    ASSERT_TRUE(ridges().dialog());
    EXPECT_TRUE(dynamic_cast<SellShopVegetation*>(ridges().dialog()->content().get()));
    EXPECT_EQ(ridges().popup_origin(), Point2<int>(10, 5));
    settle();
    ridges().sell_vegetation(*plant);
    // Selling detaches the dialog from its parent, but the entry still holds the object.
    EXPECT_FALSE(ridges().dialog()->parent());
    // The money started at 0, so it now equals the price. The local pointer keeps the plant alive,
    // which lets its price be worked out after the sale.
    EXPECT_EQ(game->money(), effective_sell_price(*plant, game->skills()));
    EXPECT_FALSE(bed(0).vegetation());
    EXPECT_FALSE(ridges().sell_holder()->is_visible());
    EXPECT_EQ(played("data\\sounds\\vegetation_sell"), 1);
}

// With the sell button already showing, the plant button still leaves the bed just planted.
TEST_F(RidgeTradesTest, ThePlantButtonLeavesTheBedJustPlantedWhileTheSellButtonShows) {
    start();
    plant_on(bed(0), "rose");
    game->set_mark("shop_vegetation");
    game->set_money(1000);
    open();
    const ShopButtonCtrl& plant = *ridges().plant_holder();
    ASSERT_TRUE(ridges().sell_holder()->is_visible());
    ASSERT_EQ(plant.position(), under(plant, {110, 5}));
    click(110, 5);
    ASSERT_TRUE(ridges().has_open_popup());
    choose("tulip");
    ASSERT_TRUE(bed(1).vegetation());
    // The first bed has the rose and the second the new tulip, so only the one at hot spot 210 is
    // still empty.
    EXPECT_EQ(plant.target(), under(plant, {210, 5})) << "on to the next empty bed";
    EXPECT_TRUE(plant.is_visible());

    click(210, 5);
    ASSERT_TRUE(ridges().has_open_popup());
    choose("tulip");
    EXPECT_FALSE(plant.is_visible()) << "no empty bed left";
}

TEST(PlaceBalloonAbove, ABalloonPastTheLeftEdgeIsMirroredWhenItFitsOnTheRightAndPastTheTopHangsBelow) {
    Kavo::MemoryImage frame;
    frame.Create(9, 9);
    // A balloon 100 px high normally ends 4 px below the point: y 200 gives top 104. Its right
    // edge sits at the point, so x 300 and width 100 give 200. From x 50 that would be -50, so it
    // is mirrored and starts at 50. At width 760 the mirrored balloon would end at 810, past 800,
    // so it stays at -710. From y 60 the top would be -36, so it hangs below instead and starts 3
    // px above the point, at 57.
    struct Case {
        Point2<int> at;
        int width;
        Point2<int> placed;
        bool mirrored;
        bool below = false;
    } cases[] = {
        {{300, 200}, 100, {200, 104}, false},     {{50, 200}, 100, {50, 104}, true},
        {{50, 200}, 760, {-710, 104}, false}, // would not fit within 800 px either
        {{300, 60}, 100, {200, 57}, false, true}, {{50, 60}, 100, {50, 57}, true, true},
    };
    for (const Case& c : cases) {
        // A new balloon for each case, so that no flip carries over from the one before.
        vexlo::Tooltip balloon("");
        balloon.set_frame_image(&frame);
        balloon.set_dimensions({c.width, 100});
        place_balloon_above(balloon, c.at);
        EXPECT_EQ(balloon.position(), c.placed) << c.at.x() << ", width " << c.width;
        EXPECT_EQ(balloon.is_flipped_horizontally(), c.mirrored) << c.at.x() << ", width " << c.width;
        EXPECT_EQ(balloon.is_flipped_vertically(), c.below) << c.at.y();
        // Holds in both directions: row 200 lies in 104 to 203, and row 60 lies in 57 to 156.
        EXPECT_TRUE(balloon.position().y() <= c.at.y() && c.at.y() < balloon.position().y() + 100)
            << "the pointer's row crosses the balloon: " << c.at.y();
    }
}

} // namespace
} // namespace tarvo::verdel
