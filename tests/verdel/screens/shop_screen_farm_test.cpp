/*
 * Drives the farm's shop screen on a running game fixture and checks what follows when the player
 * starts the day, leaves for town or does nothing. FarmShop puts the game on a map, and open()
 * builds the screen, pushes it on the stack and lets it settle; the tests then press its buttons
 * or keys and step the application. The screen reports a started day through a callback that
 * merely counts, so days_started tells a started day from a warning or an exit.
 */
#include "verdel/screens/shop_screen_farm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "vexlo/gui/tooltip.h"
#include "verdel/model/user_options.h"
#include "verdel/screens/game_day_fixture.h"
#include "verdel/screens/message_screen.h"

using namespace tarvo::verdel;

namespace {

constexpr int shop_escape_key = 27;

struct FarmShop : GameDayFixture {
    FarmShop() {
        strings_xml = R"(<root><farm_warning full_storage="Full" low_storage_capacity="Small" low_water="Dry"/></root>)";
        start_on("shop_meadow");
        set_option_game_warnings(true);
    }
    ~FarmShop() override {
        // The shop holds on to the fixture's session and stack, so it is destroyed before the base
        // fixture. The option goes back to true so that the "warnings off" case does not outlast
        // its test.
        shop.reset();
        set_option_game_warnings(true);
    }

    // The stack gets a raw pointer while the fixture keeps ownership. Call shop.reset() before
    // opening another shop: the assignment alone would build the new screen while the old one
    // still exists.
    ShopScreenFarm& open() {
        shop = std::make_unique<ShopScreenFarm>(*session, [this] { ++days_started; });
        screens().push_screen(shop.get());
        settle();
        return *shop;
    }

    int days_started = 0;
    std::unique_ptr<ShopScreenFarm> shop;
};

} // namespace

TEST_F(FarmShop, TheDayWaitsForTheFirstPlantThenStartsOrAsksAccordingToTheFarm) {
    struct Case {
        const char* name;
        bool warnings;
        int planted;
        int water;
        int products;
        std::function<void(Farm&)> equip;
        const wchar_t* warning; // null: the day starts at once
    };
    // Three plants with 2 water ask, two plants with 3 water do not. With 3 plants, no water and
    // 10 products the expected text is Full and not Dry, so the storage warning takes precedence.
    const Case cases[] = {
        {"nothing short", true, 2, 3, 0, nullptr, nullptr},
        {"warnings off", false, 3, 0, 9, nullptr, nullptr},
        {"low water", true, 3, 2, 0, nullptr, L"Dry"},
        {"water fills the barrel", true, 6, 4, 0, nullptr, nullptr},
        {"low storage capacity", true, 3, 3, 5, nullptr, L"Small"},
        {"full storage, nothing planted", true, 0, 0, 10, nullptr, nullptr},
        {"full storage with plants", true, 3, 0, 10, nullptr, L"Full"},
        {"a well", true, 3, 0, 0, [](Farm& farm) { farm.add_well_control("pail_1", 1, 1, 4, 10); }, nullptr},
        {"water not for sale", true, 3, 0, 0, [](Farm& farm) { farm.set_buy_water_enabled(false); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop.reset();
        start_on("shop_meadow");
        set_option_game_warnings(c.warnings);
        plant(c.planted);
        remove_water();
        add_water(c.water);
        add_products("p_daisy", c.products);
        // Runs last, on a farm that already has its plants, water and products, so it can lift a
        // shortage the case has just set up.
        if (c.equip)
            c.equip(farm());
        days_started = 0;

        ShopScreenFarm& screen = open();
        screen.on_start_day_click();
        step();
        EXPECT_EQ(days_started, 0) << "not before the first plant is bought";
        EXPECT_EQ(screen.warning_screen(), nullptr);

        game().set_mark("first_vegetation");
        screen.on_start_day_click();
        if (!c.warning) {
            EXPECT_EQ(days_started, 1);
            step();
            EXPECT_EQ(screens().top_screen(), nullptr) << "the shop pops before the day starts";
            continue;
        }
        EXPECT_EQ(days_started, 0);
        ASSERT_NE(screen.warning_screen(), nullptr);
        EXPECT_EQ(screen.warning_screen()->text(), c.warning);
        // The shop is still on the stack under its warning; clearing both lets the next case
        // destroy the shop and start from an empty stack.
        screens().pop_all_screens();
        step();
    }
}

TEST_F(FarmShop, YesStartsTheDayNoAndEscLeaveThePlayerInTheShop) {
    game().set_mark("first_vegetation");
    plant(3);
    remove_water();
    ShopScreenFarm& screen = open();
    // No comes first because the shop stays open after it and the same screen can be asked again.
    // The count is taken after both answers and must be 1, not 2.
    for (const int answer : {MessageScreen::no, MessageScreen::yes}) {
        SCOPED_TRACE(answer);
        screen.on_start_day_click();
        ASSERT_NE(screen.warning_screen(), nullptr);
        settle();
        screen.warning_screen()->answer(answer);
        steps(2);
        EXPECT_EQ(screen.warning_screen(), nullptr);
    }
    EXPECT_EQ(days_started, 1);

    // The farm is still without water, so a new shop asks again. The count stays at 1 from the yes
    // above.
    shop.reset();
    ShopScreenFarm& again = open();
    again.on_start_day_click();
    settle();
    key(shop_escape_key); // Esc answers no
    steps(2);
    EXPECT_EQ(top<ShopScreenFarm>(), &again);
    EXPECT_EQ(days_started, 1);
}

TEST_F(FarmShop, EscGoesToTownLikeTheButton) {
    for (const bool by_key : {false, true}) {
        SCOPED_TRACE(by_key);
        shop.reset();
        ShopScreenFarm& screen = open();
        EXPECT_FALSE(screen.left_to_town());
        if (by_key) {
            key(shop_escape_key);
        } else {
            // The button is moved to a known place so that the click lands 5 pixels inside its
            // corner.
            screen.to_town_button().set_position({100, 500});
            click(105, 505);
        }
        EXPECT_TRUE(screen.left_to_town());
        step();
        EXPECT_EQ(screens().top_screen(), nullptr);
        EXPECT_EQ(days_started, 0);
    }
}

TEST_F(FarmShop, ThePanelNamesTheDayToComeAsTheTownDoes) {
    for (const auto& [days_begun, shown] : {std::pair{0, L"1"}, std::pair{1, L"2"}, std::pair{2, L"3"}}) {
        shop.reset();
        // day() counts from 0 and the panel from 1: with two days ended the panel shows 3.
        while (game().day() < days_begun)
            game().end_day();
        ShopScreenFarm& screen = open();
        EXPECT_EQ(screen.shop_panel().status_panel().day_counter().text(), shown) << days_begun << " days begun";
    }
}

TEST_F(FarmShop, OnTheFirstTwoDaysTenQuietSecondsAfterTheFirstPlantShowTheStartBalloon) {
    const float step_seconds = float(app->update_step()) / 1000.0f;
    // One step more than ten seconds need: with a 32 ms step, 10 / 0.032 is 312.5, cut to 312,
    // plus 1 gives 313.
    const int ten_seconds = int(10.0f / step_seconds) + 1;
    ShopScreenFarm& screen = open();
    steps(ten_seconds);
    EXPECT_EQ(screen.start_balloon(), nullptr) << "no plant bought yet";

    game().set_mark("first_vegetation");
    steps(ten_seconds / 2);
    click(700, 500); // a press anywhere starts the count again
    // Both halves together exceed ten seconds, so the balloon would be up by now if the press had
    // not restarted the count.
    steps(ten_seconds / 2 + 2);
    EXPECT_EQ(screen.start_balloon(), nullptr);
    steps(ten_seconds / 2);
    ASSERT_NE(screen.start_balloon(), nullptr);
    EXPECT_EQ(screen.start_balloon()->parent(), &screen.control());
    EXPECT_TRUE(screen.start_balloon()->is_flipped_vertically());

    // A screen over the shop takes it away; ten seconds after the shop is back on top it comes again.
    MessageScreen over(*app, 0, L"", nullptr);
    screens().push_modal_screen(&over);
    settle();
    EXPECT_EQ(screen.start_balloon(), nullptr);
    over.answer(MessageScreen::ok);
    steps(ten_seconds - 2);
    EXPECT_EQ(screen.start_balloon(), nullptr);
    // The count passes ten seconds within these four steps; the two-step margin on either side
    // allows for the message screen's closing.
    steps(4);
    EXPECT_NE(screen.start_balloon(), nullptr);
    // The start-day button closes it.
    screen.on_start_day_click();
    EXPECT_EQ(screen.start_balloon(), nullptr);

    shop.reset();
    while (game().day() < 3)
        game().end_day();
    ShopScreenFarm& later = open();
    steps(2 * ten_seconds);
    EXPECT_EQ(later.start_balloon(), nullptr) << "from day 3 on";
}
