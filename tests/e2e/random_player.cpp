/*
 * Plays the game by chance, one input per step, and watches each update for faults. A step's input
 * is first offered to the guide, then to moves that suit the farm's screens, and only then drawn
 * from a table of weighted raw inputs. The choices all draw from one seeded generator, so adding,
 * dropping or reordering a draw changes the rest of a seed's run. The inputs and the watch share
 * the count of inputs on the present top screen: acting raises it, and watching sets it back when
 * the screen changes, which is how a trap is told.
 */
#include "e2e/random_player.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>
#include <vector>

#include "e2e/campaign_player.h"
#include "vexlo/gui/control.h"
#include "vexlo/resources/missing_texts.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/well_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/model/game.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/main_menu_screen.h"
#include "verdel/screens/new_or_continue_game_screen.h"
#include "verdel/screens/profile_screens.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/town_screen.h"

namespace e2e {

namespace {

using tarvo::vexlo::Control;

constexpr int window_width = 800;
constexpr int window_height = 600;

// The chances of the inputs, out of their sum.
enum Input { control_click, window_click, escape, enter, letters, pause, drag_mouse, move_mouse, input_kinds };
// The entries stand in the order of Input, and a new kind needs its weight at the same place. They
// sum to 94, so a control is clicked in 50 of 94 draws. An entry left out would be zero and its
// kind never drawn.
constexpr int input_weights[input_kinds] = {50, 12, 6, 5, 5, 6, 6, 4};

// The main menu's way out of the program ends the run: it is taken seldom.
bool ends_the_program(CampaignDriver& driver, const Control& control) {
    // The cast of a null top screen is null too, so with no screen on top nothing counts as the
    // way out.
    if (dynamic_cast<tarvo::verdel::MainMenuScreen*>(driver.top_screen()) == nullptr)
        return false;
    const std::string& path = control.skin_path();
    // The size is tested first: with a shorter path the unsigned subtraction would wrap and
    // compare would throw.
    return path.size() >= 5 && path.compare(path.size() - 5, 5, "/exit") == 0;
}

// Hot spots, plants and flowers may lie partly outside the window; -5 becomes 0 and 812 becomes
// 799, the last column.
int clamp_x(int x) { return std::clamp(x, 0, window_width - 1); }
int clamp_y(int y) { return std::clamp(y, 0, window_height - 1); }

// A day whose time is over no longer counts, so a day screen that stays up after its end can still
// be called a trap.
bool in_farm_day(tarvo::vexlo::BasicScreen* top) {
    auto* day = dynamic_cast<tarvo::verdel::GameScreen*>(top);
    return day != nullptr && !day->farm().day_time_over();
}

// A farm day, the farm's shop or the flower shop: where the game is played.
bool in_farm_or_shop(tarvo::vexlo::BasicScreen* top) {
    using namespace tarvo::verdel;
    // Unlike in_farm_day, this takes the day's screen even when the day's time is over.
    return dynamic_cast<GameScreen*>(top) != nullptr || dynamic_cast<ShopScreenFarm*>(top) != nullptr ||
           dynamic_cast<BouquetsScreen*>(top) != nullptr;
}

// Out of 100: how often an input goes the guide's way.
constexpr int guided_chance = 70;
// Out of 100: how often an input on the farm's screens plays them rather than pokes at them.
constexpr int field_chance = 70;
// These are rolled only for inputs the guide did not take: 40 out of the remaining 30 in 100 makes
// about 12 of 100 inputs in the farm's shop.
constexpr int farm_shop_chance = 40;
constexpr int flower_shop_chance = 50;
constexpr int day_end_chance = 30;
constexpr int town_to_farm_chance = 25;

} // namespace

// The recorder is held by reference and must outlive the player.
RandomPlayer::RandomPlayer(uint32_t seed, int32_t inputs, const platform::MessageBoxRecorder& boxes)
    : random_(seed), guide_(guide_for_the_random_player()), inputs_(inputs), boxes_(boxes) {}

// Both ends are included and low must not exceed high, so callers rule out empty lists before they
// draw an index up to size - 1. The standard leaves the distribution's algorithm open, so a seed
// may play differently with another standard library.
int RandomPlayer::uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

std::vector<Step> RandomPlayer::steps() {
    // One step is copied inputs_ times. Each copy holds this player's address, so the player must
    // stay where it is while the steps run. What the input will be is decided only when the step
    // runs.
    return std::vector<Step>(size_t(inputs_), Step{"a random input", [this](CampaignDriver& driver) {
                                                      if (driver.top_screen() == nullptr)
                                                          return false;
                                                      act(driver);
                                                      return true;
                                                  }});
}

bool RandomPlayer::watch(CampaignDriver& driver, bool acting) {
    // The first fault stays: after it nothing more is counted or looked for.
    if (!failure_.empty())
        return false;
    tarvo::vexlo::BasicScreen* top = driver.top_screen();
    ++updates_watched_;
    farm_updates_ += in_farm_or_shop(top);
    // The old screen is kept as a bare address that is only compared, never followed, since the
    // screen may be gone by now.
    if (top != top_) {
        top_ = top;
        top_since_ = driver.updates();
        inputs_on_top_ = 0;
        if (top != nullptr)
            screens_.insert(type_name(top, typeid(*top)));
    }
    if (const std::vector<std::string> keys = tarvo::vexlo::missing_text_keys(); !keys.empty()) {
        failure_ = "a text shown as its key: " + keys.front();
        return false;
    }
    if (const std::vector<platform::MessageBoxRecord> boxes = boxes_.records(); !boxes.empty()) {
        failure_ = "a message box \"" + boxes.front().caption + "\": " + boxes.front().text;
        return false;
    }
    // Both limits must be passed, so the earliest trap is at 401 inputs and 40001 updates. Many
    // quick inputs alone, or one long wait alone, are no trap.
    if (acting && inputs_on_top_ > trap_inputs && driver.updates() - top_since_ > trap_updates && !in_farm_day(top)) {
        failure_ = "a trap: " + std::to_string(inputs_on_top_) + " inputs in " +
                   std::to_string(driver.updates() - top_since_) + " updates left the screen on top as it was\n" +
                   driver.describe_top_screen();
        return false;
    }
    return true;
}

// Every call counts as an input, even when it ends in a mere wait. In a farm day with plants about
// 70 of 100 inputs go to the guide, 21 to the field and the other 9 to the weighted table below.
void RandomPlayer::act(CampaignDriver& driver) {
    ++inputs_sent_;
    ++inputs_on_top_;
    if (uniform(0, 99) < guided_chance)
        return follow_the_guide(driver);
    if (play_the_farm(driver))
        return;
    int total = 0;
    for (const int weight : input_weights)
        total += weight;
    int pick = uniform(0, total - 1);
    int kind = 0;
    // Walks the table, taking off each weight passed. A pick of 65 loses 50, then 12, and the 3
    // left is below 6, so it lands on escape. As pick is below the total, the walk stops before
    // the table's end.
    while (pick >= input_weights[kind])
        pick -= input_weights[kind++];
    int x = 0;
    int y = 0;
    // In the main menu Esc, Enter and stray clicks may leave the program: its controls are clicked,
    // its way out seldom.
    if (dynamic_cast<tarvo::verdel::MainMenuScreen*>(driver.top_screen()) != nullptr && kind != letters &&
        kind != pause && kind != move_mouse)
        kind = control_click;
    switch (Input(kind)) {
    case control_click:
        click_control(driver);
        break;
    case window_click:
        driver.click_at(uniform(0, window_width - 1), uniform(0, window_height - 1));
        break;
    case escape:
        driver.key(0x1B);
        break;
    case enter:
        driver.key(0x0D);
        break;
    case letters:
        type_letters(driver);
        break;
    case pause:
        driver.wait(uniform(10, 600));
        break;
    case drag_mouse:
        random_point(driver, x, y);
        driver.drag(x, y, uniform(0, window_width - 1), uniform(0, window_height - 1));
        break;
    case move_mouse:
        random_point(driver, x, y);
        driver.move_to(x, y);
        driver.wait(uniform(1, 60));
        break;
    // The weighted draw never yields this; the case only completes the switch.
    case input_kinds:
        break;
    }
}

void RandomPlayer::follow_the_guide(CampaignDriver& driver) {
    if (go_through_the_menus(driver))
        return;
    // The guide's own result is not used; whether it gave an input is asked of the driver's queue.
    guide_.run(driver);
    // The guide waits (a screen coming up, figures fading in): so does the player, a little.
    if (!driver.input_queued())
        driver.wait(uniform(5, 30));
}

// Returns true when it gave an input or a wait, and false when the top screen is none of these
// menus or the control is not found; the guide then takes over. A new game is chosen one time in
// five over continuing, and the difficulty by an even draw.
bool RandomPlayer::go_through_the_menus(CampaignDriver& driver) {
    using namespace tarvo::verdel;
    tarvo::vexlo::BasicScreen* top = driver.top_screen();
    const char* way = nullptr;
    if (dynamic_cast<MainMenuScreen*>(top) != nullptr)
        way = "main_menu/adventure";
    else if (dynamic_cast<NewOrContinueGameScreen*>(top) != nullptr)
        way = uniform(0, 4) == 0 ? "new_or_continue_game/new_game" : "new_or_continue_game/continue_game";
    else if (dynamic_cast<SelectDifficultScreen*>(top) != nullptr)
        way = uniform(0, 1) == 0 ? "select_difficult_screen/casual" : "select_difficult_screen/hardcore";
    else if (dynamic_cast<SelectUserScreen*>(top) != nullptr)
        way = "select_user/ok";
    else if (dynamic_cast<NewUserScreen*>(top) != nullptr)
        way = "new_user/ok";
    if (way == nullptr)
        return false;
    // The screen is let come up first.
    if (driver.top_screen_age() < settle_updates) {
        // Waits out the rest and one update more: a screen ten updates short of settled gets a
        // wait of eleven.
        driver.wait(settle_updates - driver.top_screen_age() + 1);
        return true;
    }
    Control* control = driver.find_control(way);
    // The name's OK waits for a name it takes: one is typed, and OK clicked next time.
    if (control == nullptr && dynamic_cast<NewUserScreen*>(top) != nullptr) {
        driver.type("Ann");
        return true;
    }
    if (control == nullptr)
        return false;
    driver.click(*control);
    return true;
}

// One roll serves every branch. False means no input was given, and act goes on to the weighted
// table, so a branch must not return false after sending one.
bool RandomPlayer::play_the_farm(CampaignDriver& driver) {
    using namespace tarvo::verdel;
    tarvo::vexlo::BasicScreen* top = driver.top_screen();
    const int chance = uniform(0, 99);
    if (in_farm_day(top) && chance < field_chance)
        return tend_the_field(driver);
    if (auto* shop = dynamic_cast<ShopScreenFarm*>(top); shop != nullptr && chance < farm_shop_chance) {
        // A bed (its seeds' balloon, or a bed for sale), else the day's start.
        RidgesShopItem* beds = shop->shop_panel().ridges_item();
        // Two times in three a bed is clicked when there is one; otherwise the start button, if it
        // shows.
        if (beds != nullptr && !beds->nodes().empty() && uniform(0, 2) != 0) {
            const auto at = beds->nodes()[size_t(uniform(0, int(beds->nodes().size()) - 1))]->hot_spot();
            driver.click_at(clamp_x(at.x()), clamp_y(at.y()));
            return true;
        }
        if (!shop->start_day_button().is_visible())
            return false;
        driver.click(shop->start_day_button());
        return true;
    }
    if (auto* flowers = dynamic_cast<BouquetsScreen*>(top); flowers != nullptr && chance < flower_shop_chance) {
        // A loose flower dragged onto a place of an order.
        Game* game = flowers->sell_panel().game();
        // Without a game there is no farm; the next test stops both cases before any order is
        // read.
        Farm* farm = game != nullptr ? game->current_farm().get() : nullptr;
        if (farm == nullptr || farm->bouquet_count() == 0 || flowers->bouquet_items().flowers().empty())
            return false;
        const auto& loose = flowers->bouquet_items().flowers();
        const BouquetItem& flower = **std::next(loose.begin(), uniform(0, int(loose.size()) - 1));
        const BouquetOrder& order = farm->bouquet(uniform(0, farm->bouquet_count() - 1));
        if (order.flower_count() == 0)
            return false;
        // The flower's offset and the order's place are both counted from the screen's corner,
        // while the drag takes window points, so the corner is added to each.
        const auto corner = flowers->input_handler().absolute_position();
        const auto to = order.item_position(uniform(0, order.flower_count() - 1));
        driver.drag(clamp_x(corner.x() + flower.offset().x()), clamp_y(corner.y() + flower.offset().y()),
                    clamp_x(corner.x() + to.x()), clamp_y(corner.y() + to.y()));
        return true;
    }
    if (auto* town = dynamic_cast<TownScreen*>(top);
        town != nullptr && chance < town_to_farm_chance && town->farm_shop_button().is_visible()) {
        driver.click(town->farm_shop_button());
        return true;
    }
    if (auto* day_end = dynamic_cast<ContinueDayScreen*>(top); day_end != nullptr && chance < day_end_chance &&
                                                               day_end->leave_button().is_visible()) {
        driver.click(day_end->leave_button());
        return true;
    }
    return false;
}

// A plant (a pour when thirsty, a pick where its flowers hang), a pest or the well.
bool RandomPlayer::tend_the_field(CampaignDriver& driver) {
    // The cast is not tested: the caller must have made sure, as play_the_farm does with
    // in_farm_day, that a farm day is on top.
    const tarvo::verdel::Farm& farm = dynamic_cast<tarvo::verdel::GameScreen*>(driver.top_screen())->farm();
    // One in ten goes for a pest and one in ten for the well; the other eight, and those two when
    // their target is missing, go on to the plants.
    const int choice = uniform(0, 9);
    if (choice == 0 && !farm.bugs().empty()) {
        const auto& bug = *std::next(farm.bugs().begin(), uniform(0, int(farm.bugs().size()) - 1));
        driver.quick_click_at(clamp_x(int(bug->position().x())), clamp_y(int(bug->position().y())));
        return true;
    }
    if (choice == 1 && farm.well() != nullptr) {
        const auto at = farm.well()->absolute_position();
        const auto size = farm.well()->dimensions();
        driver.click_at(clamp_x(at.x() + size.width() / 2), clamp_y(at.y() + size.height() / 2));
        return true;
    }
    std::vector<const tarvo::verdel::Ridge*> planted;
    for (const auto& ridge : farm.ridges())
        if (ridge->vegetation() != nullptr)
            planted.push_back(ridge.get());
    if (planted.empty())
        return false;
    // Flowers hang up to 120 px above their bed's middle and 50 px to either side.
    const auto at = planted[size_t(uniform(0, int(planted.size()) - 1))]->position();
    // One click in three goes to the bed's middle, the others into the area around it. For a bed
    // at 400, 300 that is x from 350 to 450 and y from 180 to 320, as y grows downward.
    if (uniform(0, 2) == 0)
        driver.quick_click_at(clamp_x(at.x()), clamp_y(at.y()));
    else
        driver.quick_click_at(clamp_x(at.x() + uniform(-50, 50)), clamp_y(at.y() + uniform(-120, 20)));
    return true;
}

void RandomPlayer::click_control(CampaignDriver& driver) {
    std::vector<Control*> controls = driver.shown_controls();
    // A control without width or height has no point to click, and the draw up to width - 1 below
    // would get a high end under its low one.
    std::erase_if(controls, [&](const Control* control) {
        return control->dimensions().width() <= 0 || control->dimensions().height() <= 0;
    });
    if (controls.empty()) {
        driver.click_at(uniform(0, window_width - 1), uniform(0, window_height - 1));
        return;
    }
    Control* control = controls[size_t(uniform(0, int(controls.size()) - 1))];
    // A way out drawn here is nearly always drawn again. One that is kept must still pass the roll
    // below, so it is clicked only once in 400.
    if (ends_the_program(driver, *control) && uniform(0, 19) != 0)
        control = controls[size_t(uniform(0, int(controls.size()) - 1))];
    // The step still gives the driver something to do, a wait of one update.
    if (ends_the_program(driver, *control) && uniform(0, 19) != 0)
        return driver.wait(1);
    // The middle or any point of it.
    const auto at = control->absolute_position();
    const auto size = control->dimensions();
    if (uniform(0, 1) == 0)
        driver.click_at(clamp_x(at.x() + size.width() / 2), clamp_y(at.y() + size.height() / 2));
    else
        driver.click_at(clamp_x(at.x() + uniform(0, size.width() - 1)), clamp_y(at.y() + uniform(0, size.height() - 1)));
}

void RandomPlayer::type_letters(CampaignDriver& driver) {
    static constexpr char keys[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    std::string text;
    // The array's size counts its closing null, so the last index drawn is size - 2, the space.
    for (int i = uniform(1, 10); i > 0; --i)
        text += keys[uniform(0, int(sizeof keys) - 2)];
    driver.type(text);
    // Now and then the letters are taken back.
    if (uniform(0, 3) == 0)
        for (int i = uniform(1, 4); i > 0; --i)
            driver.key(0x08);
}

// Gives a point anywhere in the window one time in three, or when no controls are shown, else a
// control's middle. Sizes need no filter here, since half of zero is still a valid offset.
void RandomPlayer::random_point(CampaignDriver& driver, int& x, int& y) {
    const std::vector<Control*> controls = driver.shown_controls();
    if (controls.empty() || uniform(0, 2) == 0) {
        x = uniform(0, window_width - 1);
        y = uniform(0, window_height - 1);
        return;
    }
    const Control& control = *controls[size_t(uniform(0, int(controls.size()) - 1))];
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    x = clamp_x(at.x() + size.width() / 2);
    y = clamp_y(at.y() + size.height() / 2);
}

} // namespace e2e
