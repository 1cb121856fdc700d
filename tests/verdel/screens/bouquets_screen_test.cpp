/*
 * Drives the bouquet shop screen through mouse and key messages on top of a game-day fixture and
 * checks what the player would see: labels, seated flowers, payments, hints, balloons and buttons.
 * A fixture supplies a skin, strings, prices and four orders; each test then sets the player's
 * hints and stock, calls open() and acts on the returned screen. Flowers are first moved to known
 * points so that presses hit them, then dragged onto places computed from the orders. Screen,
 * session and farm are shared between the helpers, so a test that opens the shop again drops the
 * old screen first.
 */
#include "verdel/screens/bouquets_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/user.h"
#include "verdel/screens/game_day_fixture.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/tutorial_screen.h"
#include "verdel/support/fixture_document.h"
#include "platform/window_messages.h"

using namespace tarvo::verdel;
using tarvo::math::Point2;

namespace {

constexpr int escape_key = 27;
const char* const daisy = "p_romashka_1";

// Orders stand at (100, 100), (300, 100), (500, 100) and (100, 300); the
// places of a three-flower order are 30 pixels apart: (10, 20), (40, 20), (70, 30).
const char* const skin = R"(<root><bouquets_screen><exit position="600, 550"/><bouquet_points>
    <bp1 position="100, 100"/><bp2 position="300, 100"/><bp3 position="500, 100"/><bp4 position="100, 300"/>
    <c1><p1 position="5, 5"/></c1>
    <c2><p1 position="10, 20"/><p2 position="40, 20"/></c2>
    <c3><p1 position="10, 20"/><p2 position="40, 20"/><p3 position="70, 30"/></c3>
    <c4><p1 position="10, 20"/><p2 position="40, 20"/><p3 position="70, 30"/><p4 position="100, 30"/></c4>
  </bouquet_points></bouquets_screen></root>)";

// Registers a pointer to its own member, so the table is in force just as long as this object
// lives. The destructor sets the pointer back to null; without that, the next test would find a
// pointer to a destroyed table. Declare it as a local of the test, before the difficulty is
// chosen.
struct ScopedDifficulties {
    ScopedDifficulties() { set_difficulty_table(&table); }
    ~ScopedDifficulties() { set_difficulty_table(nullptr); }
    DifficultyTable table;
};

// Skin, strings, orders and prices are written before start_on(), so the location starts with them
// in place. A test that changes the orders or the level table has to call start_on() again
// afterwards.
struct Bouquets : GameDayFixture {
    Bouquets() {
        skin_xml = skin;
        strings_xml = R"(<root><bouquet price="%price% coins"/><bouquet_loc5 price="%price% crystals"/></root>)";
        skin_image("root/bouquets_screen/background", 800, 600, 0xFF00FF00u);
        skin_image("root/bouquets_screen_loc5/background", 800, 600, 0xFF0000FFu);
        for (const char* location : {"location_1", "location_5"})
            set_orders(location, "p_romashka_1; p_romashka_1; p_romashka_1", "p_romashka_1; p_romashka_1; p_romashka_1");
        // Three flowers at 15 each, with bouquet_price_k at 1, give the 45 that most payments
        // below are checked against.
        managers.set_common("root/products/p_romashka_1", "price", "15");
        managers.set_common("root/products/p_bell_1", "price", "15");
        managers.set_common("root/common", "bouquet_price_k", "1");
        start_on("location_1");
    }
    // The screen was built from *session, which belongs to the base fixture, so it is destroyed
    // while the session still exists.
    ~Bouquets() override { screen.reset(); }

    // The location's four fixed orders, the first of `first`, the others of `others`.
    void set_orders(const std::string& location, const std::string& first, const std::string& others) {
        // For location_1 the first order ends up under
        // root/locations/location_1/bouquet_set/bouquet.00001. The four zeros are literal, so the
        // numbering keeps its width only for one-digit n.
        const std::string path = "root/locations/" + location + "/bouquet_set";
        managers.set_common(path, "bouquet_count", "4");
        for (int n = 1; n <= 4; ++n)
            managers.set_common(path + "/bouquet.0000" + std::to_string(n), "bouquet", n == 1 ? first : others);
    }
    // A player past the tutorial and its hints, yet to see "full_bouquet".
    void tutorial_done() {
        for (const char* hint : {"bouquets", "bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4", "auto_fill_bouquet"})
            session->user()->add_shown_hint(hint);
    }

    // The screen stack gets a bare pointer; ownership stays with `screen`. If an earlier screen
    // were still held, the new one would be constructed before the assignment destroyed it, so
    // reset `screen` before opening again.
    BouquetsScreen& open() {
        screen = std::make_unique<BouquetsScreen>(*session);
        screens().push_modal_screen(screen.get());
        settle();
        return *screen;
    }
    // Ask for the order anew each time: once a bouquet is paid, a new order stands under the same
    // index.
    BouquetOrder& order(int i) { return farm().bouquet(i); }
    // Screen position of a place, with orders and slots counted from 0. For place(0, 1) the
    // order's point (100, 100) plus the second place (40, 20) gives (140, 120).
    Point2<int> place(int o, int slot) { return order(o).item_position(slot); }
    // The basket's flowers of the product, moved to points of their own along a row.
    std::vector<BouquetItems::FlowerPtr> lay_out_flowers(const std::string& product, int row = 400) {
        std::vector<BouquetItems::FlowerPtr> found;
        int x = 350;
        for (const BouquetItems::FlowerPtr& flower : screen->bouquet_items().flowers()) {
            // The basket may hold other kinds of item, for which the cast yields null; those are
            // skipped along with flowers of other products.
            const auto* made = dynamic_cast<const ProductBouquetItem*>(flower.get());
            if (!made || made->product()->name() != product)
                continue;
            // Moves the screen's own flower, not a copy. In the default row the points are (350,
            // 400), (410, 400), (470, 400) and so on, so a press at a flower's offset() picks that
            // flower and not its neighbour.
            flower->set_position({x, row});
            x += 60;
            found.push_back(flower);
        }
        return found;
    }
    // The cursor is moved first so that its position and the one in the message agree. The 1 is
    // the Windows flag for a held left button; release() passes 0.
    void press(const Point2<int>& at) {
        move_mouse(at.x(), at.y());
        screens().on_message(platform::WM_LBUTTONDOWN, 1, point(at.x(), at.y()));
    }
    void release(const Point2<int>& at) {
        move_mouse(at.x(), at.y());
        screens().on_message(platform::WM_LBUTTONUP, 0, point(at.x(), at.y()));
    }
    // Takes the flower and drops it at the point.
    void drag(const BouquetItems::FlowerPtr& flower, const Point2<int>& to) {
        // The press goes to wherever the flower stands now, so a drag can start from the basket or
        // from a place in an order.
        press(flower->offset());
        move_mouse(to.x(), to.y());
        release(to);
    }

    // Null until open() is called. lay_out_flowers() reads the basket through it, so it can be
    // used only while a screen is open.
    std::unique_ptr<BouquetsScreen> screen;
};

} // namespace

TEST_F(Bouquets, ThePriceLabelShowsWhatTheOrderPaysAndIsRenewedForTheNextOrder) {
    game().tutorials().set_enabled(false);
    // A skill of 0.1 for selling goods raises what is paid by a tenth, the 1.1 in the sums below.
    game().skills() = Skills(fixture_document(
        R"(<character><skills><trade><level><sell_goods k="0.1"/></level></trade></skills></character>)"));
    game().skills().raise("sell_goods", 0.1f);
    // A hard game pays less for goods, and the label tells what is paid.
    managers.set_common("root/difficult/dif_1_hardcore", "sell_price", "0.8");
    const ScopedDifficulties difficulties;
    game().set_difficulty(1);
    add_products(daisy, 3);
    BouquetsScreen& shop = open();
    // price() stays the plain 3 x 15, without skill or difficulty; those enter only into the label
    // and the payment.
    ASSERT_EQ(order(0).price(), 45);
    ASSERT_NE(shop.price_label(order(0)), nullptr);
    EXPECT_EQ(shop.price_label(order(0))->text(), L"40 coins"); // 45 x 1.1 x 0.8 = 39.6
    EXPECT_EQ(shop.price_label(order(0))->position(), Point2<int>(100, 92));

    // The new order in the same place keeps the label; its text follows the new price.
    const int money = game().money();
    // Kept to show later that the very same label object is reused when the order changes, not
    // replaced by a new one.
    tarvo::vexlo::StringSpot* label = shop.price_label(order(0));
    // The price changes while the first order is still open. That order nevertheless pays the 40
    // its label promised, and only the order that follows is priced at 3 x 20 = 60.
    managers.set_common("root/products/p_romashka_1", "price", "20");
    const auto flowers = lay_out_flowers(daisy);
    ASSERT_EQ(flowers.size(), 3u);
    for (int i = 0; i < 3; ++i)
        drag(flowers[size_t(i)], place(0, i));
    EXPECT_EQ(game().money(), money + 40);
    EXPECT_EQ(shop.price_label(order(0)), label);
    EXPECT_EQ(label->text(), L"53 coins"); // 60 x 1.1 x 0.8 = 52.8
}

// No skill or difficulty is set here, so the label and the payment are both the plain 3 x 15 = 45.
// The same money() counter is read for crystals.
TEST_F(Bouquets, TheFifthLocationsLabelsNameTheCrystalsItPays) {
    screen.reset();
    start_on("location_5");
    game().tutorials().set_enabled(false);
    add_products(daisy, 3);
    BouquetsScreen& shop = open();
    ASSERT_NE(shop.price_label(order(0)), nullptr);
    EXPECT_EQ(shop.price_label(order(0))->text(), L"45 crystals");
    const int crystals = game().money();
    const auto flowers = lay_out_flowers(daisy);
    ASSERT_EQ(flowers.size(), 3u);
    for (int i = 0; i < 3; ++i)
        drag(flowers[size_t(i)], place(0, i));
    EXPECT_EQ(game().money(), crystals + 45);
}

TEST_F(Bouquets, TheFifthLocationHasABackgroundOfItsOwnAndTheShopBelowStaysBright) {
    for (const char* location : {"location_1", "location_5"}) {
        SCOPED_TRACE(location);
        screen.reset();
        start_on(location);
        game().tutorials().set_enabled(false);
        BouquetsScreen& shop = open();
        const std::string own = std::string(location) == "location_5" ? "root/bouquets_screen_loc5/background"
                                                                       : "root/bouquets_screen/background";
        // Compares image pointers, so the screen must show the very image the skin holds under
        // that key; an equal copy would not do.
        EXPECT_EQ(shop.background(), tarvo::vexlo::skin()->find_image(own));
        EXPECT_EQ(shop.shade_alpha(), 0.0f);
    }
}

TEST_F(Bouquets, EscAndTheBackButtonClose) {
    game().tutorials().set_enabled(false);
    // Both ways out get a freshly opened shop, because the first one has already taken the
    // previous screen off the stack.
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key);
        screen.reset();
        BouquetsScreen& shop = open();
        if (by_key) {
            key(escape_key);
        } else {
            // Two pixels in from the button's corner, so the click lands inside it and not on its
            // edge.
            const Point2<int> at = shop.exit_button().absolute_position();
            click(at.x() + 2, at.y() + 2);
        }
        // The shop was the only screen on the stack, so after one step the stack has to be empty.
        step();
        EXPECT_EQ(screens().top_screen(), nullptr);
    }
}

// The game menu's Main menu, chosen over the shop, leaves it at once: the shop does not stay on top
// for the next Back to carry the player out.
TEST_F(Bouquets, TheGameMenusMainMenuLeavesTheShopAtOnce) {
    game().tutorials().set_enabled(false);
    BouquetsScreen& shop = open();
    shop.open_game_menu();
    settle();
    ASSERT_NE(shop.game_menu(), nullptr);
    ASSERT_EQ(screens().top_screen(), shop.game_menu());
    // Calls the menu's handler directly instead of clicking. A single step, not settle(), must
    // then be enough for both the menu and the shop to leave the stack.
    shop.game_menu()->on_exit();
    step();
    EXPECT_EQ(screens().top_screen(), nullptr);
    EXPECT_TRUE(session->leave_game_requested());
}

TEST_F(Bouquets, TheFirstCompletedBouquetWaitsForItsHintLaterOnesArePaidOnRelease) {
    // Leaves "full_bouquet" as the one hint still to come. With "auto_fill_bouquet" marked as
    // well, no level lesson gets in the way of the second bouquet.
    tutorial_done();
    // Enough for two orders of three: flowers 0 to 2 go to the first order, 3 to 5 to the second.
    add_products(daisy, 6);
    BouquetsScreen& shop = open();
    auto flowers = lay_out_flowers(daisy);
    for (int i = 0; i < 3; ++i)
        drag(flowers[size_t(i)], place(0, i));
    EXPECT_EQ(game().money(), 0);
    // The completed order is held as pending while its hint is due, and nothing is paid until the
    // hint has closed.
    ASSERT_EQ(shop.pending_order(), &order(0));
    settle();
    auto* hint = top<TutorialScreen>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->hint(), "full_bouquet");
    EXPECT_EQ(game().money(), 0);
    // Closing the hint does not pay by itself; the next step finds it gone and hands the pending
    // bouquet in.
    screens().pop_screen();
    step();
    EXPECT_EQ(shop.pending_order(), nullptr);
    EXPECT_EQ(game().money(), 45);
    EXPECT_FALSE(order(0).is_complete()) << "a new order took its place";

    settle();
    // The hint has been seen by now, so the release on the last place pays at once: 45 + 45 = 90,
    // with nothing left pending.
    for (int i = 0; i < 3; ++i)
        drag(flowers[size_t(3 + i)], place(1, i));
    EXPECT_EQ(game().money(), 90);
    EXPECT_EQ(shop.pending_order(), nullptr);
}

TEST_F(Bouquets, AFlowerSnapsToTheNearestFittingPlaceWithinThirtyPixelsAnotherKindNever) {
    game().tutorials().set_enabled(false);
    add_products(daisy, 1);
    add_products("p_bell_1", 1);
    BouquetsScreen& shop = open();
    // The offsets probe both limits. At +14 the pointer is at (154, 120), 14 from the second place
    // and about 18.9 from the third, so the second wins; at +17 it is 17 from the second and about
    // 16.4 from the third, so the third wins. A distance of 29 still snaps while exactly 30 does
    // not, so the limit itself is excluded.
    struct Case {
        const char* product;
        Point2<int> offset; // from the first order's second place
        int seated;         // place of the first order it snaps to, -1 none
    };
    // The first order's places: (110, 120), (140, 120) and (170, 130).
    const Case cases[] = {
        {daisy, {0, 0}, 1},   {daisy, {0, 29}, 1},  {daisy, {14, 0}, 1},
        {daisy, {17, 0}, 2},  {daisy, {0, 30}, -1}, {"p_bell_1", {0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " +" + std::to_string(c.offset.x()) + "," + std::to_string(c.offset.y()));
        // The bell gets a row of its own at 450. In the same row both kinds would start at x = 350
        // and lie on top of each other.
        const BouquetItems::FlowerPtr flower = lay_out_flowers(c.product, c.product == daisy ? 400 : 450).front();
        press(flower->offset());
        const Point2<int> to(place(0, 1).x() + c.offset.x(), place(0, 1).y() + c.offset.y());
        move_mouse(to.x(), to.y());
        // Snapping shows during the move, before the button is let go. Without a target the flower
        // sits exactly under the pointer, since it was taken at its own offset().
        EXPECT_EQ(flower->offset(), c.seated < 0 ? to : place(0, c.seated));
        EXPECT_EQ(shop.bouquet_items().has_target_slot(), c.seated >= 0);
        release({700, 580}); // outside the basket: the flower goes back where it was
        // Where no snap is expected, the place aimed at, slot 1, is checked instead.
        EXPECT_EQ(order(0).slot(c.seated < 0 ? 1 : c.seated), nullptr);
        if (c.seated >= 0) {
            // A release on the place seats it; taken again, it leaves the place.
            press(flower->offset());
            move_mouse(to.x(), to.y());
            release(to);
            EXPECT_EQ(order(0).slot(c.seated), flower);
            // After the drop offset() is the place in the order, so this press takes the flower
            // out of it. Letting go at (450, 400) returns it to the basket and leaves the order
            // empty for the next case.
            press(flower->offset());
            move_mouse(450, 400);
            release({450, 400});
            EXPECT_EQ(order(0).slot(c.seated), nullptr);
        }
    }
}

TEST_F(Bouquets, AClickOnAPlaceFliesFittingFlowersInAsTheAutoBouquetLevelAllows) {
    struct Case {
        // The level decides how much one click fills: with 0 points nothing flies, at level 1 only
        // the clicked place is filled, at level 2 the clicked place comes first and the remaining
        // empty ones follow from the left.
        int points; // levels: 1 at 1 point, 2 at 1001
        // Place given a flower by hand before the click, or -1 for none.
        int filled_before;
        int clicked;
        std::vector<int> fill_order; // places filled, flight after flight
    };
    const Case cases[] = {
        {0, -1, 1, {}},
        {1, -1, 1, {1}},
        {1, 1, 1, {}},
        {1001, -1, 1, {1, 0, 2}},
        {1001, 1, 1, {0, 2}},
    };
    // update_step() is in milliseconds, while the flight time is in seconds.
    const float step_seconds = float(app->update_step()) / 1000.0f;
    // The division is cut down to a whole number, and the extra step makes sure a flight has
    // landed by the end of the wait.
    const int flight_steps = int(BouquetsScreen::InputHandler::flight_seconds / step_seconds) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, click on " + std::to_string(c.clicked));
        screen.reset();
        // The thresholds add up: 1 point reaches the first level and 1 + 1000 = 1001 the second.
        // They are written before start_on(), which begins each case afresh.
        managers.set_common("root/auto_bouquet_level/location_1", "levels_array", "1; 1000");
        start_on("location_1");
        game().tutorials().set_enabled(false);
        farm().auto_bouquet_level().add_points(c.points);
        add_products(daisy, 3);
        BouquetsScreen& shop = open();
        const auto flowers = lay_out_flowers(daisy);
        // Takes the last flower of the row, so the ones at the front stay in the basket for the
        // flights.
        if (c.filled_before >= 0)
            drag(flowers.back(), place(0, c.filled_before));
        // Read anew in every case, so the final check concerns only what this case has earned.
        const int money = game().money();

        if (order(0).slot(c.clicked))
            shop.input_handler().auto_fill(place(0, c.clicked)); // a press there would take the flower
        else
            click(place(0, c.clicked).x(), place(0, c.clicked).y());
        for (size_t i = 0; i < c.fill_order.size(); ++i) {
            // Flights go one at a time: the next flower takes off only after the previous one has
            // landed, so there is exactly one to look at in each round.
            ASSERT_EQ(shop.input_handler().flights().size(), 1u);
            EXPECT_EQ(shop.input_handler().flights().front().slot, c.fill_order[i]);
            // A press on another flower meanwhile is ignored: the flying one stays in hand.
            const BouquetItems::FlowerPtr flying = shop.bouquet_items().held();
            ASSERT_NE(flying, nullptr);
            for (const BouquetItems::FlowerPtr& other : flowers) {
                // Looks for a flower still lying in the basket, neither in flight nor seated. On
                // the last flight of a full fill there is none, and the attempt is simply left
                // out.
                if (other == flying || order(0).slot(0) == other || order(0).slot(1) == other ||
                    order(0).slot(2) == other)
                    continue;
                press(other->offset());
                EXPECT_EQ(shop.bouquet_items().held(), flying);
                release(other->offset());
                break;
            }
            steps_undrawn(flight_steps);
            // The last landing may complete the order, and then order(0) is already a new one with
            // empty places, so only the earlier landings are checked.
            if (i + 1 < c.fill_order.size()) {
                EXPECT_NE(order(0).slot(c.fill_order[i]), nullptr);
            }
        }
        EXPECT_TRUE(shop.input_handler().flights().empty());
        // An order needs three flowers: one placed by hand and two flown, or three flown. A single
        // flight, or none, earns nothing.
        const bool completed = c.filled_before >= 0 ? c.fill_order.size() == 2 : c.fill_order.size() == 3;
        EXPECT_EQ(game().money(), money + (completed ? 45 : 0)) << "a flown bouquet is paid without the hint";
    }
}

// No product is added here and no hint is marked as seen; the daisies in the basket come with the
// lesson. The sell panel stays off until the third flower is seated.
TEST_F(Bouquets, TheTutorialTakesThreeStarterFlowersIntoTheFirstOrderThenFreesThePanel) {
    BouquetsScreen& shop = open();
    User& player = *session->user();
    // Its four hints show one after another.
    for (const char* hint : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4"}) {
        auto* shown = top<TutorialScreen>();
        ASSERT_NE(shown, nullptr) << hint;
        EXPECT_EQ(shown->hint(), hint);
        screens().pop_screen();
        settle();
    }
    const auto flowers = lay_out_flowers(daisy);
    ASSERT_EQ(flowers.size(), 4u) << "four starter flowers";
    EXPECT_FALSE(shop.sell_panel().is_enabled());
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(shop.tutorial_order(), 0);
        EXPECT_EQ(shop.tutorial_slot(), slot);
        ASSERT_NE(shop.bouquet_items().preferred(), nullptr);
        ASSERT_NE(shop.drag_balloon(), nullptr);
        // The row is laid out again for every slot, because the preferred flower changes once the
        // previous one has been seated.
        const BouquetItems::FlowerPtr next = lay_out_flowers(daisy).front();
        EXPECT_EQ(next.get(), shop.bouquet_items().preferred()) << "only the preferred flower can be taken";
        press(next->offset());
        EXPECT_EQ(shop.bouquet_items().held(), next);
        // It snaps only to the slot the tutorial asks for.
        move_mouse(place(1, 0).x(), place(1, 0).y());
        // The second order wants daisies as well, so the refusal at its place cannot come from the
        // kind of flower; it is the lesson that narrows the target to one slot.
        EXPECT_FALSE(shop.bouquet_items().has_target_slot());
        move_mouse(place(0, slot).x(), place(0, slot).y());
        EXPECT_TRUE(shop.bouquet_items().has_target_slot());
        release(place(0, slot));
    }
    EXPECT_TRUE(player.has_shown_hint("bouquets"));
    // Both the order and the slot go to -1 once the lesson is over.
    EXPECT_EQ(shop.tutorial_order(), -1);
    EXPECT_EQ(shop.tutorial_slot(), -1);
    EXPECT_EQ(shop.bouquet_items().preferred(), nullptr);
    EXPECT_TRUE(shop.sell_panel().is_enabled());
    EXPECT_EQ(shop.drag_balloon(), nullptr);
    EXPECT_EQ(shop.pending_order(), &order(0)) << "the first bouquet waits for its hint";
}

TEST_F(Bouquets, DuringTheTutorialAnyDaisyCanBeTakenButNoFlowerOfAnotherKind) {
    // Marks the four opening hints but not "bouquets", so the lesson runs without hint screens in
    // front of the shop.
    for (const char* hint : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4"})
        session->user()->add_shown_hint(hint);
    add_products("p_bell_1", 1);
    BouquetsScreen& shop = open();
    const auto daisies = lay_out_flowers(daisy);
    // A separate row, so that no bell covers a daisy and the press below can hit only the bell.
    const auto bells = lay_out_flowers("p_bell_1", 460);
    ASSERT_EQ(daisies.size(), 4u);
    ASSERT_EQ(bells.size(), 1u);
    ASSERT_NE(daisies.back().get(), shop.bouquet_items().preferred()) << "not the one the balloon shows";
    press(bells.front()->offset());
    EXPECT_EQ(shop.bouquet_items().held(), nullptr) << "the lesson's order asks for daisies";
    release(bells.front()->offset());
    // Uses the daisy furthest from the preferred one. It is accepted all the same, and the lesson
    // moves on to slot 1.
    drag(daisies.back(), place(0, 0));
    EXPECT_EQ(order(0).slot(0), daisies.back());
    EXPECT_EQ(shop.tutorial_slot(), 1);
}

// Each lesson comes when the player meets what it tells of: the bouquet's tip before it is
// paid, the shop's level once a bouquet has raised it, the sell panel's balloon last.
TEST_F(Bouquets, TheFirstBouquetIsPaidWhenItsTipClosesThenTheLevelLessonAndTheSellBalloonFollow) {
    for (const char* hint : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4"})
        session->user()->add_shown_hint(hint);
    // Gives the sell balloon its point in the tutorial's properties.
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial/bouquet_screen", "sell_flower_tt_pos", "600; 100");
    BouquetsScreen& shop = open();
    EXPECT_EQ(top<TutorialScreen>(), nullptr) << "the level lesson waits for a bouquet";
    for (int slot = 0; slot < 3; ++slot)
        drag(lay_out_flowers(daisy).front(), place(0, slot));
    // Lets the hint screen come up; right after the release the bouquet is only pending.
    settle();
    auto* hint = top<TutorialScreen>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->hint(), "full_bouquet");
    EXPECT_EQ(game().money(), 0);
    screens().pop_screen();
    // Two things happen while this settles: the bouquet is paid, and the lesson it gives rise to
    // opens on top of the shop.
    settle();
    EXPECT_EQ(game().money(), 45) << "closing the tip hands the bouquet in";
    hint = top<TutorialScreen>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->hint(), "auto_fill_bouquet");
    // The balloon has to wait for the level lesson to close, so that the two do not compete for
    // the player's attention.
    EXPECT_EQ(shop.sell_balloon(), nullptr);
    screens().pop_screen();
    settle();
    EXPECT_NE(shop.sell_balloon(), nullptr);
}

TEST_F(Bouquets, TheTutorialIsAbandonedForAFirstOrderOfAnotherFlowerAndEndsEarlyForATwoFlowerOne) {
    struct Case {
        const char* first_order;
        // Whether the lesson goes ahead. It needs a daisy in the first place of the first order; a
        // bell there calls it off.
        bool runs;
    };
    const Case cases[] = {
        {"p_bell_1; p_romashka_1; p_romashka_1", false},
        {"p_romashka_1; p_romashka_1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_order);
        screen.reset();
        // The other orders want only bells, so the daisies of the lesson fit nowhere but in the
        // first order.
        set_orders("location_1", c.first_order, "p_bell_1; p_bell_1; p_bell_1");
        // Shown hints are kept with the user, so each case logs in a player of its own; otherwise
        // hints marked in the first case would satisfy the checks of the second.
        log_in(std::string("Player of ") + c.first_order);
        start_on("location_1");
        for (const char* hint : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4", "auto_fill_bouquet"})
            session->user()->add_shown_hint(hint);
        BouquetsScreen& shop = open();
        User& player = *session->user();
        if (!c.runs) {
            // Calling the lesson off marks its hints as shown, together with those for the sell
            // balloon and the first full bouquet, so none of them turns up later.
            for (const char* hint : {"bouquets", "bouquet_sell_showed", "full_bouquet"})
                EXPECT_TRUE(player.has_shown_hint(hint)) << hint;
            EXPECT_EQ(shop.tutorial_slot(), -1);
            EXPECT_EQ(shop.drag_balloon(), nullptr);
            continue;
        }
        // Two flowers complete this order, so the lesson has to finish here without waiting for a
        // third slot.
        for (int slot = 0; slot < 2; ++slot) {
            const BouquetItems::FlowerPtr next = lay_out_flowers(daisy).front();
            drag(next, place(0, slot));
        }
        EXPECT_TRUE(player.has_shown_hint("bouquets"));
        EXPECT_TRUE(shop.sell_panel().is_enabled()) << "a two-flower first order must not keep the panel off";
        EXPECT_EQ(shop.bouquet_items().preferred(), nullptr);
    }
}

TEST_F(Bouquets, AfterTheFirstFullBouquetTheSellBalloonShowsOnceAndTheBackBalloonAfterTenQuietSeconds) {
    tutorial_done();
    // With this hint already seen, the sell balloon is due as soon as the shop opens.
    session->user()->add_shown_hint("full_bouquet");
    add_products(daisy, 2);
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial/bouquet_screen", "sell_flower_tt_pos", "600; 100");
    const float step_seconds = float(app->update_step()) / 1000.0f;
    // The wait counted in update steps, cut down to a whole number with one step added to get past
    // ten seconds.
    const int ten_seconds = int(10.0f / step_seconds) + 1;
    {
        BouquetsScreen& shop = open();
        ASSERT_NE(shop.sell_balloon(), nullptr);
        EXPECT_TRUE(session->user()->has_shown_hint("bouquet_sell_showed"));
        EXPECT_TRUE(shop.sell_balloon()->is_flipped_horizontally());
        EXPECT_TRUE(shop.sell_balloon()->is_flipped_vertically());
        const Point2<int> placed = shop.sell_balloon()->position();
        InMemoryPropertyManagers::set(managers.language(), "root/tutorial/bouquet_screen", "sell_flower_tt_pos", "500; 150");
        EXPECT_NE(shop.sell_balloon()->position(), placed) << "the point follows its property";

        // A sale closes it, and the sold product's flower leaves the basket.
        const BouquetItems::FlowerPtr sold = lay_out_flowers(daisy).front();
        // Runs the panel's sale callback directly, without going through a sale. Two daisies were
        // laid out, so one must remain.
        shop.sell_panel().on_sold()(dynamic_cast<const ProductBouquetItem&>(*sold).product());
        EXPECT_EQ(shop.sell_balloon(), nullptr);
        EXPECT_EQ(lay_out_flowers(daisy).size(), 1u);

        // Half the wait passes before the click. If the click did not restart the count, the
        // balloon would be up well before the next check, at about one and a half times the wait.
        steps_undrawn(ten_seconds / 2);
        click(700, 580); // every press starts the count again
        steps_undrawn(ten_seconds - 2);
        EXPECT_EQ(shop.back_balloon(), nullptr);
        // Together with the steps before, this makes ten_seconds + 1 since the click, just past
        // the limit.
        steps_undrawn(3);
        ASSERT_NE(shop.back_balloon(), nullptr);
        // The press that follows closes the balloon, even though it lands on an empty spot outside
        // the basket.
        click(700, 580);
        EXPECT_EQ(shop.back_balloon(), nullptr);
    }
    // Gone with the screen, the balloon's point no longer moves anything.
    screen.reset();
    // Nothing is asserted after this write. A balloon still listening to the property after its
    // screen was destroyed would be reached through a dangling pointer here.
    InMemoryPropertyManagers::set(managers.language(), "root/tutorial/bouquet_screen", "sell_flower_tt_pos", "10; 10");

    // The next visit shows no sell balloon; without tutorial hints the back balloon still comes.
    game().tutorials().set_enabled(false);
    // The hint "bouquet_sell_showed" was stored with the user on the first visit, so it outlives
    // that screen.
    BouquetsScreen& again = open();
    EXPECT_EQ(again.sell_balloon(), nullptr);
    steps_undrawn(ten_seconds + 1);
    EXPECT_NE(again.back_balloon(), nullptr);
}

TEST_F(Bouquets, ThePageButtonsFollowTheSellPanelsPages) {
    game().tutorials().set_enabled(false);
    // Nine names, p_a to p_i, just fill one page of the sell panel, so neither button has anywhere
    // to lead.
    for (char name = 'a'; name < 'a' + 9; ++name)
        add_products(std::string("p_") + name, 1);
    BouquetsScreen& shop = open();
    EXPECT_FALSE(shop.next_button().is_visible());
    EXPECT_FALSE(shop.prev_button().is_visible());

    add_products("p_z", 1); // a tenth name opens a second page
    // The shop is already open when the stock grows, and the button appears without a step in
    // between.
    EXPECT_TRUE(shop.next_button().is_visible());
    EXPECT_FALSE(shop.prev_button().is_visible());
    shop.next_page();
    // The second page is also the last, so only the way back is offered; on the first page it is
    // the other way round.
    EXPECT_FALSE(shop.next_button().is_visible());
    EXPECT_TRUE(shop.prev_button().is_visible());
    shop.previous_page();
    EXPECT_TRUE(shop.next_button().is_visible());
    EXPECT_FALSE(shop.prev_button().is_visible());
}
