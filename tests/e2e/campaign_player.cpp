#include "e2e/campaign_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vexlo/gui/control.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/sell_shop_vegetation.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/well_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/storages.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/product.h"
#include "verdel/items/product_storage_shop_item.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/water.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/items/well_shop_item.h"
#include "verdel/model/cursor_manager.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/global_map_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_holder_control.h"
#include "verdel/screens/select_quest_dialog_screen.h"
#include "verdel/screens/shop_screen_farm.h"
#include "verdel/screens/town_screen.h"
#include "verdel/screens/tutorial_screen.h"

namespace e2e {

namespace {

using namespace tarvo::verdel;
using tarvo::vexlo::Control;

// Updates before the same thing on the field is clicked again: a pest at once, the rest once it had time to react.
constexpr int32_t pest_cooldown = 4;
constexpr int32_t field_cooldown = 30;
// A campaign still running after this (about thirty farm days) goes round in circles.
constexpr int32_t campaign_update_limit = 300000;
// Updates a plant's sale dialog is given to grow before the shop counts as buying no plants back.
constexpr int32_t sell_dialog_wait = 60;
// Water is bought only with this much left over for the next plants.
constexpr int money_kept_for_plants = 5;
// The farm's weather kind of a sunny day.
constexpr int sunny = 1;
// A farm upgrade (the well, a bigger barrel or crate) is bought only with this much left over
// for the day's plants and water.
constexpr int money_kept_for_the_day = 60;

bool shown(const Control& control) { return control.is_visible() && control.is_enabled(); }

int town_number(const std::string& location) {
    const size_t underscore = location.rfind('_');
    return underscore == std::string::npos ? 0 : std::atoi(location.c_str() + underscore + 1);
}

// "p_bell_2" -> "bell", "p_romashka_1" -> "romashka".
std::string plant_of_product(const std::string& product) {
    std::string name = product.rfind("p_", 0) == 0 ? product.substr(2) : product;
    if (const size_t underscore = name.rfind('_'); underscore != std::string::npos)
        name.resize(underscore);
    return name;
}

bool is_kind_of(const std::string& kind, const std::string& plant) {
    return kind == plant || kind.rfind(plant + "_", 0) == 0;
}

int held(Farm& farm, const std::string& name) {
    int count = 0;
    for (const auto& [key, category] : farm.inventory().categories())
        if (const auto found = category.items_by_name().find(name); found != category.items_by_name().end())
            count += int(found->second.size());
    return count;
}

// The plants whose flowers a quest still asks for, in the journal's order.
std::vector<std::string> wanted_plants(Game& game, Farm& farm) {
    std::vector<std::string> plants;
    for (const auto& [key, entry] : game.quest_journal().entries())
        for (const QuestJournal::Task& task : entry.tasks)
            if (task.counted && held(farm, task.item) < task.count)
                plants.push_back(plant_of_product(task.item));
    return plants;
}

// How many of each flower the quests of the journal ask for.
std::map<std::string, int> asked_flowers(Game& game) {
    std::map<std::string, int> asked;
    for (const auto& [key, entry] : game.quest_journal().entries())
        for (const QuestJournal::Task& task : entry.tasks)
            if (task.counted)
                asked[task.item] += task.count;
    return asked;
}

int water_held(Game& game) {
    const Water water;
    return game.inventory_for(water).item_count(water);
}

// Day, money, water, the flowers held and the quests of the journal, for traces and failures.
std::string state_of(Game& game) {
    const InventoryCategory* crate = game.inventory_for(Product()).find_category(Product().type_key());
    std::string state = "day " + std::to_string(game.day()) + ", money " + std::to_string(game.money()) +
                        ", water " + std::to_string(water_held(game)) + ", flowers " +
                        std::to_string(crate ? crate->total_count() : 0) + ", quests";
    for (const auto& [key, entry] : game.quest_journal().entries())
        state += " " + key;
    return state;
}

// Updates a balloon may stay up before the player counts it as one that cannot be closed.
constexpr int32_t balloon_limit = 900;

// The day's time left and weather kind, the water, the pests and each bed's plant (life, "T" when
// thirsty, seconds of water left), for traces.
std::string field_state(Farm& farm) {
    std::string state = std::to_string(int(farm.time_left())) + " s left, weather " +
                        std::to_string(farm.weather_kind()) + ", water " +
                        std::to_string(water_held(*farm.game())) + ", pests " + std::to_string(farm.bugs().size()) +
                        ", beds";
    for (const auto& ridge : farm.ridges()) {
        const Vegetation* plant = ridge->vegetation();
        state += plant == nullptr ? " -"
                                  : " " + std::to_string(int(plant->life())) + (plant->is_thirsty() ? "T/" : "/") +
                                        std::to_string(int(plant->water_time()));
    }
    return state;
}

// The game the screen on top plays; null for the other screens.
Game* game_on(tarvo::vexlo::BasicScreen* top) {
    if (auto* town = dynamic_cast<TownScreen*>(top))
        return &town->game();
    if (auto* shop = dynamic_cast<ShopScreenFarm*>(top))
        return shop->shop_panel().farm().game();
    if (auto* day = dynamic_cast<GameScreen*>(top))
        return day->farm().game();
    if (auto* flowers = dynamic_cast<BouquetsScreen*>(top))
        return flowers->sell_panel().game();
    if (auto* tip = dynamic_cast<TutorialScreen*>(top))
        return &tip->session().game();
    return nullptr;
}

class Player {
public:
    // A player of the whole campaign.
    explicit Player(std::function<bool(Game&)> reached) : reached_(std::move(reached)) {}
    // A player of the first day only: by the tips, on the field only what they have asked so far;
    // without them, all of the campaign's player's work from the start.
    struct FirstDay {
        bool by_the_tips;
    };
    explicit Player(FirstDay day)
        : reached_([](Game&) { return false; }), by_the_tips_(day.by_the_tips), first_day_only_(true) {}
    // The random player's guide: it plays on for as long as it is asked and blames the game for
    // nothing, since the inputs of another between its own may undo what it waits for.
    struct Guide {};
    explicit Player(Guide) : reached_([](Game&) { return false; }), guiding_(true) {}

    bool operator()(CampaignDriver& driver) {
        if (driver.updates() > campaign_update_limit && !guiding_)
            return driver.fail("the campaign goes round in circles at " + (game_ ? state_of(*game_) : "the start"));
        tarvo::vexlo::BasicScreen* top = driver.top_screen();
        if (top == nullptr)
            return false;
        // Another game may be started or loaded in place of the one known at any time between the guide's inputs.
        if (guiding_)
            game_ = game_on(top);
        // Noted as soon as it comes up: the campaign's interruptions close balloons with a button.
        if (auto* balloon = dynamic_cast<TutorialScreen*>(top))
            tips_.insert(balloon->hint());
        if (auto* day = dynamic_cast<GameScreen*>(top)) {
            talked_.clear();
            shop_done_ = false;
            bed_clicked_ = false;
            water_bought_ = false;
            flowers_sold_ = false;
            upgrades_tried_.clear();
            sale_clicked_at_ = -1;
            if (driver.top_screen_age() > 10)
                work_the_field(driver, day->farm());
            return false;
        }
        watched_beds_.clear();
        if (driver.top_screen_age() < settle_updates)
            return false;
        // A balloon with its close button is closed wherever it comes up (the campaign's interruptions);
        // the others wait for the player to pick or water the plant they show.
        if (auto* balloon = dynamic_cast<TutorialScreen*>(top)) {
            // The guide goes on asking past the limit: another's long pause may have taken its turns.
            if (driver.top_screen_age() > balloon_limit && !guiding_)
                return driver.fail("the balloon \"" + balloon->hint() + "\" could not be closed:\n" +
                                   driver.describe_top_screen());
            // The guide too: it wants no flower a balloon points at, and would leave the balloon up.
            if (by_the_tips_ || guiding_)
                do_as_the_balloon_asks(driver, balloon->hint());
            else if (Vegetation* plant = game_ ? game_->tutorial_vegetation() : nullptr; plant && plant->ridge())
                tend(driver, *plant, *plant->ridge(), game_->inventory_for(*plant));
            return false;
        }
        if (game_ != nullptr && reached_(*game_))
            return true;
        if (auto* map = dynamic_cast<GlobalMapScreen*>(top)) {
            talked_.clear();
            enter_newest_town(driver, *map);
        } else if (auto* town = dynamic_cast<TownScreen*>(top)) {
            game_ = &town->game();
            visit_town(driver, *town);
        } else if (dynamic_cast<SelectQuestDialogScreen*>(top) != nullptr) {
            if (Control* first = first_choice(driver))
                driver.click(*first);
        } else if (dynamic_cast<QuestDialogScreen*>(top) != nullptr) {
            answer_dialog(driver);
        } else if (auto* shop = dynamic_cast<ShopScreenFarm*>(top)) {
            game_ = shop->shop_panel().farm().game();
            if (driver.tracing() && !shop_done_ && !bed_clicked_)
                std::fprintf(stderr, "  in the farm shop: %s\n", state_of(*game_).c_str());
            work_the_shop(driver, *shop);
        } else if (auto* flower_shop = dynamic_cast<BouquetsScreen*>(top)) {
            if (!take_bouquet_lesson(driver, *flower_shop))
                sell_spare_flowers(driver, *flower_shop);
        } else if (auto* day_end = dynamic_cast<ContinueDayScreen*>(top)) {
            if (first_day_only_)
                return first_day_ended(driver);
            driver.click(day_end->leave_button());
        } else if (Control* button = confirming_button(driver)) {
            driver.click(*button);
        }
        return false;
    }

private:
    // The button that closes or confirms the screen on top.
    static Control* confirming_button(CampaignDriver& driver) {
        for (const char* end : {"/ok", "/yes", "/continue", "/close", "/close_button", "/back"})
            if (Control* control = driver.find_control(end))
                return control;
        if (auto* button = driver.find_shown<tarvo::vexlo::StringPushButton>())
            return button;
        if (auto* button = driver.find_shown<tarvo::vexlo::StringButton>())
            return button;
        return driver.find_shown<tarvo::vexlo::ImagePushButton>();
    }

    static void enter_newest_town(CampaignDriver& driver, GlobalMapScreen& map) {
        for (auto town = map.towns().rbegin(); town != map.towns().rend(); ++town)
            if ((*town)->button && shown(*(*town)->button)) {
                driver.click(*(*town)->button);
                return;
            }
    }

    // Each giver once a visit; then the newest town, else the farm shop.
    void visit_town(CampaignDriver& driver, TownScreen& town) {
        // After a dialog the givers fade in and out: the player waits for them.
        for (const auto& holder : town.holders())
            if (holder->alpha() > 0.0f && holder->alpha() < 1.0f)
                return;
        if (TownScreen::LargeQuestHolderControl* large = town.large_holder();
            large != nullptr && large->fully_shown() && !talked_.count(large->holder_name())) {
            talked_.insert(large->holder_name());
            if (!driver.click_opaque(*large, large->picture()))
                fault(driver, "the giver's portrait has no opaque pixel");
            return;
        }
        for (const auto& holder : town.holders())
            if (holder->is_visible() && holder->alpha() >= 1.0f && !talked_.count(holder->holder_name())) {
                talked_.insert(holder->holder_name());
                if (!driver.click_opaque(*holder, holder->picture()))
                    fault(driver, "the giver's figure has no opaque pixel");
                return;
            }
        const Game& game = town.game();
        const int here = town_number(game.current_place().location);
        for (int number = here + 1; number <= 5; ++number)
            if (game.town_enabled("location_" + std::to_string(number)) && shown(town.to_map_button())) {
                driver.click(town.to_map_button());
                return;
            }
        if (shown(town.farm_shop_button()))
            driver.click(town.farm_shop_button());
    }

    // The topmost of the choices offered (a dialog's answers, a choice of dialogs).
    static Control* first_choice(CampaignDriver& driver) {
        Control* first = nullptr;
        for (Control* control : driver.shown_controls())
            if (dynamic_cast<tarvo::vexlo::StringPushButton*>(control) != nullptr &&
                (first == nullptr || control->absolute_position().y() < first->absolute_position().y()))
                first = control;
        return first;
    }

    // The "ok" of a last phrase, else the first answer offered, else the next page.
    static void answer_dialog(CampaignDriver& driver) {
        Control* button = driver.find_control("quest_dialog/ok");
        if (button == nullptr)
            button = first_choice(driver);
        if (button == nullptr)
            button = driver.find_control("quest_dialog/next");
        if (button != nullptr)
            driver.click(*button);
    }

    // Sells spare flowers, buys water, plants every empty bed with what the quests ask for
    // (else daisies), then starts the day.
    void work_the_shop(CampaignDriver& driver, ShopScreenFarm& shop) {
        ShopControl& panel = shop.shop_panel();
        Farm& farm = panel.farm();
        RidgesShopItem* ridges = panel.ridges_item();
        if (ridges != nullptr && ridges->balloon_content() && ridges->has_open_popup()) {
            bed_clicked_ = false;
            buy_plant(driver, *ridges->balloon_content(), wanted_plants(*farm.game(), farm), farm);
            return;
        }
        if (auto* sale = driver.find_shown<SellShopVegetation>()) {
            sale_clicked_at_ = -1;
            driver.click(sale->sell_button());
            return;
        }
        if (sale_clicked_at_ >= 0 && driver.updates() - sale_clicked_at_ < sell_dialog_wait)
            return;
        // Money first, from the flowers nobody asks for; then what makes watering easier: the well,
        // a bigger barrel (and crate); then water for the plants there are; then room for an asked plant.
        if (open_flower_shop(driver, panel) || buy_upgrade(driver, panel) || buy_water(driver, panel) ||
            (ridges != nullptr && !shop_done_ && make_room(driver, panel, *ridges)))
            return;
        // A bed clicked last time without a balloon coming up: the shop sells no plant now.
        if (ridges != nullptr && !shop_done_ && !bed_clicked_ && water_for_another_plant(farm))
            for (const auto& node : ridges->nodes())
                if (node->is_installed() && node->ridge()->vegetation() == nullptr) {
                    const auto corner = panel.absolute_position();
                    driver.click_at(corner.x() + node->hot_spot().x(), corner.y() + node->hot_spot().y());
                    bed_clicked_ = true;
                    return;
                }
        shop_done_ = true;
        if (const std::string key = finished_quest(*farm.game(), farm); !key.empty() && shown(shop.to_town_button())) {
            // Into the town to hand the flowers in: its givers are new to this visit.
            handed_in_.insert(key);
            talked_.clear();
            driver.click(shop.to_town_button());
            return;
        }
        if (shown(shop.start_day_button()))
            driver.click(shop.start_day_button());
        // Another's inputs between the guide's may have closed the balloon of the bed it clicked, or
        // kept the day from starting: it looks at the shop afresh next time.
        if (guiding_) {
            shop_done_ = false;
            bed_clicked_ = false;
        }
    }

    // Without a well the day's water is what the barrels hold: a plant more is planted only while
    // every plant, the new one with them, has two pours of it, three in the valley, whose thirstier
    // plants drink its dear water over a long day, and one more under the sun, which dries the
    // beds sooner.
    static bool water_for_another_plant(Farm& farm) {
        if (farm.well() != nullptr)
            return true;
        int plants = 0;
        for (const auto& ridge : farm.ridges())
            plants += ridge->vegetation() != nullptr;
        const int pours = (farm.location() == "location_5" ? 3 : 2) + (farm.weather_kind() == sunny ? 1 : 0);
        return water_held(*farm.game()) >= pours * (plants + 1);
    }

    // A plant the quests ask for grows in no bed and every bed is taken (watered daisies outlive
    // their days): the bed of a plant no quest asks for is sold to make room, when the shop sells
    // the asked plant for the money there is; true when it clicks that bed. A bed whose sale dialog
    // never came up is not clicked again this visit.
    bool make_room(CampaignDriver& driver, ShopControl& panel, RidgesShopItem& ridges) {
        Farm& farm = panel.farm();
        Game& game = *farm.game();
        if (!game.has_mark("shop_vegetation") || sale_clicked_at_ != -1)
            return false;
        const std::vector<std::string> wanted = wanted_plants(game, farm);
        const auto asked = [&wanted](const std::string& kind) {
            return std::any_of(wanted.begin(), wanted.end(),
                               [&kind](const std::string& plant) { return is_kind_of(kind, plant); });
        };
        const auto grows = [&farm](const std::string& plant) {
            return std::any_of(farm.ridges().begin(), farm.ridges().end(), [&plant](const auto& ridge) {
                return ridge->vegetation() != nullptr && is_kind_of(ridge->vegetation()->kind(), plant);
            });
        };
        const auto buyable = [&](const std::string& plant) {
            return std::any_of(
                farm.buy_vegetation_set().begin(), farm.buy_vegetation_set().end(), [&](const std::string& kind) {
                    Vegetation seed;
                    seed.set_kind(kind);
                    return is_kind_of(kind, plant) && effective_buy_price(seed, game.skills()) <= game.money();
                });
        };
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const std::string& plant) { return !grows(plant) && buyable(plant); }))
            return false;
        const ShopRidgeNode* spare = nullptr;
        for (const auto& node : ridges.nodes()) {
            if (!node->is_installed())
                continue;
            const Vegetation* plant = node->ridge()->vegetation();
            if (plant == nullptr)
                return false;
            if (spare == nullptr && node->ridge()->veg_name().empty() && !asked(plant->kind()))
                spare = node.get();
        }
        if (spare == nullptr)
            return false;
        if (driver.tracing())
            std::fprintf(stderr, "  sells a %s to make room\n", spare->ridge()->vegetation()->kind().c_str());
        sale_clicked_at_ = driver.updates();
        const auto corner = panel.absolute_position();
        driver.click_at(corner.x() + spare->hot_spot().x(), corner.y() + spare->hot_spot().y());
        return true;
    }

    // The button of the first shop entry's balloon of that kind that shows; null when none does.
    template <class Entry, class BalloonOf>
    static auto* shown_balloon(ShopControl& panel, BalloonOf balloon_of) {
        decltype(balloon_of(std::declval<Entry&>()).button.get()) found = nullptr;
        for (const auto& item : panel.items()) {
            auto* entry = dynamic_cast<Entry*>(item.get());
            if (entry == nullptr)
                continue;
            const auto& button = balloon_of(*entry).button;
            if (button && shown(*button) && button->parent() != nullptr && button->parent()->is_visible()) {
                found = button.get();
                break;
            }
        }
        return found;
    }

    // Once a day into the flower shop, while the crate holds flowers: its first visit also
    // tells the player that the farm sells water. On the first farm it goes in once through the
    // crate itself, empty or not, for the bouquet lesson that only that farm gives.
    bool open_flower_shop(CampaignDriver& driver, ShopControl& panel) {
        if (flowers_sold_)
            return false;
        if (auto* balloon = shown_balloon<ProductStorageShopItem>(
                panel, [](ProductStorageShopItem& boxes) -> auto& { return boxes.sell_balloon(); })) {
            flowers_sold_ = true;
            driver.click(*balloon);
            return true;
        }
        if (!bouquet_lesson_due(*panel.farm().game()))
            return false;
        for (const auto& item : panel.items())
            if (auto* boxes = dynamic_cast<ProductStorageShopItem*>(item.get());
                boxes != nullptr && !boxes->installed_pictures().empty()) {
                const ChangeCapacityObject& crate = *boxes->installed_pictures().front();
                const auto corner = panel.absolute_position();
                flowers_sold_ = true;
                driver.click_at(corner.x() + crate.position().x() + crate.size().width() / 2,
                                corner.y() + crate.position().y() + crate.size().height() / 2);
                return true;
            }
        return false;
    }

    // On the first farm from its second day on, until the flower shop's lesson is done.
    static bool bouquet_lesson_due(Game& game) {
        const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr;
        return user != nullptr && !user->has_shown_hint("bouquets") && game.day() != 0 &&
               game.current_place().location == "location_1";
    }

    // The flower shop's first visit teaches bouquets: the flower it offers goes to the slot it
    // asks for, one at a time, until the lesson ends; true while the lesson goes on.
    bool take_bouquet_lesson(CampaignDriver& driver, BouquetsScreen& flower_shop) {
        const std::shared_ptr<Farm> farm = game_ ? game_->current_farm() : nullptr;
        const BouquetItem* flower = flower_shop.bouquet_items().preferred();
        if (!farm || flower == nullptr || flower_shop.tutorial_order() < 0 ||
            flower_shop.tutorial_order() >= farm->bouquet_count())
            return false;
        const BouquetOrder& order = farm->bouquet(flower_shop.tutorial_order());
        if (flower_shop.tutorial_slot() < 0 || flower_shop.tutorial_slot() >= order.flower_count())
            return false;
        const auto corner = flower_shop.input_handler().absolute_position();
        const auto to = order.item_position(flower_shop.tutorial_slot());
        driver.drag(corner.x() + flower->offset().x(), corner.y() + flower->offset().y(), corner.x() + to.x(),
                    corner.y() + to.y());
        return true;
    }

    // Sells every flower no quest asks for (none while the bouquet lesson holds the panel), then leaves.
    static void sell_spare_flowers(CampaignDriver& driver, BouquetsScreen& flower_shop) {
        SellProductsControl& panel = flower_shop.sell_panel();
        if (shown(panel) && panel.game() != nullptr) {
            const std::map<std::string, int> asked = asked_flowers(*panel.game());
            for (const auto& slot : panel.slots())
                if (!slot->items().empty() && !asked.count(slot->items().front()->name()) &&
                    shown(slot->sell_all_button())) {
                    driver.click(slot->sell_all_button());
                    return;
                }
        }
        if (shown(flower_shop.exit_button()))
            driver.click(flower_shop.exit_button());
    }

    // The buy balloon's button of a farm upgrade on offer; null when none shows.
    static tarvo::vexlo::StringButton* upgrade_button(ShopItem& item) {
        tarvo::vexlo::StringButton* button = nullptr;
        if (auto* well = dynamic_cast<WellShopItem*>(&item); well != nullptr && !well->nothing_to_buy())
            button = well->button().get();
        else if (auto* storage = dynamic_cast<StorageShopItem*>(&item))
            button = storage->next_button().get();
        if (button == nullptr || !shown(*button) || button->parent() == nullptr || !button->parent()->is_visible())
            return nullptr;
        return button;
    }

    // Buys the well, else the bigger barrel, else the bigger crate, once each a visit, while the
    // money keeps enough for the day; true while it buys.
    bool buy_upgrade(CampaignDriver& driver, ShopControl& panel) {
        if (tarvo::vexlo::Tooltip* popup = panel.popup_frame(); popup != nullptr && popup->parent() != nullptr)
            if (auto* dialog = dynamic_cast<BuyShopItemControl*>(popup->content().get())) {
                driver.click(shown(dialog->buy_button()) ? dialog->buy_button() : dialog->cancel_button());
                return true;
            }
        const int money = panel.farm().game()->money();
        for (const bool wants_well : {true, false})
            for (const auto& item : panel.items()) {
                if ((dynamic_cast<WellShopItem*>(item.get()) != nullptr) != wants_well ||
                    upgrades_tried_.count(item.get()))
                    continue;
                tarvo::vexlo::StringButton* button = upgrade_button(*item);
                if (button == nullptr || money < item->price() + money_kept_for_the_day)
                    continue;
                upgrades_tried_.insert(item.get());
                if (driver.tracing())
                    std::fprintf(stderr, "  buys %s for %d\n", wants_well ? "the well" : "a bigger storage",
                                 item->price());
                driver.click(*button);
                return true;
            }
        return false;
    }

    // Fills the barrels while the money keeps enough for the next plants; true while it buys.
    bool buy_water(CampaignDriver& driver, ShopControl& panel) {
        Game& game = *panel.farm().game();
        const bool wants = water_held(game) < panel.farm().water_capacity() &&
                           game.money() >= money_kept_for_plants && !water_bought_;
        if (tarvo::vexlo::Tooltip* popup = panel.popup_frame(); popup != nullptr && popup->parent() != nullptr)
            if (auto* seller = dynamic_cast<BuyWaterControl*>(popup->content().get())) {
                if (wants && shown(seller->buy_button())) {
                    driver.click(seller->buy_button());
                } else {
                    water_bought_ = true;
                    driver.click(seller->exit_button());
                }
                return true;
            }
        if (!wants)
            return false;
        auto* balloon = shown_balloon<WaterStorageShopItem>(
            panel, [](WaterStorageShopItem& barrels) -> auto& { return barrels.water_balloon(); });
        if (balloon == nullptr)
            return false;
        driver.click(*balloon);
        return true;
    }

    // A quest of the journal whose flowers are all held and not yet taken to town; empty when none.
    std::string finished_quest(Game& game, Farm& farm) const {
        for (const auto& [key, entry] : game.quest_journal().entries()) {
            bool held_all = !entry.tasks.empty();
            for (const QuestJournal::Task& task : entry.tasks)
                held_all = held_all && (!task.counted || held(farm, task.item) >= task.count);
            if (held_all && !handed_in_.count(key))
                return key;
        }
        return {};
    }

    // The asked plants growing in fewer beds first, so that each asked flower has its beds.
    static void fewest_beds_first(std::vector<std::string>& plants, Farm& farm) {
        const auto beds = [&farm](const std::string& plant) {
            int count = 0;
            for (const auto& ridge : farm.ridges())
                if (const Vegetation* growing = ridge->vegetation(); growing != nullptr && is_kind_of(growing->kind(), plant))
                    ++count;
            return count;
        };
        std::stable_sort(plants.begin(), plants.end(),
                         [&](const std::string& a, const std::string& b) { return beds(a) < beds(b); });
    }

    void buy_plant(CampaignDriver& driver, BuyVegetationControl& strip, std::vector<std::string> wanted, Farm& farm) {
        fewest_beds_first(wanted, farm);
        wanted.push_back("romashka");
        for (const std::string& plant : wanted)
            for (const BuyVegetationControl::Entry& entry : strip.entries())
                if (entry.affordable && is_kind_of(entry.plant->kind(), plant)) {
                    const auto corner = strip.absolute_position();
                    driver.click_at(corner.x() + entry.position.x() + 6, corner.y() + entry.position.y() + 6);
                    return;
                }
        // Nothing to pay for: the beds stay empty this time.
        shop_done_ = true;
        driver.key(27);
    }

    bool due(const void* target, int32_t cooldown, int32_t now) {
        const auto last = last_click_.find(target);
        return last == last_click_.end() || now - last->second >= cooldown;
    }

    void hit(CampaignDriver& driver, const void* target, int x, int y) {
        last_click_[target] = driver.updates();
        driver.quick_click_at(x, y);
    }

    // One thing a pass: a prize, a flying flower, a pest, a ripe flower, a thirsty plant.
    void work_the_field(CampaignDriver& driver, Farm& farm) {
        const int32_t now = driver.updates();
        if (driver.tracing() && now % 200 == 0)
            std::fprintf(stderr, "  on the field: %s\n", field_state(farm).c_str());
        note_dried_plants(driver, farm);
        for (const auto& [mark, item] : farm.dropped_items())
            if (!item->flag() && taught("prize") && due(item.get(), field_cooldown, now))
                return hit(driver, item.get(), item->position().x(), item->position().y());
        for (const auto& flying : farm.flying_products())
            if (taught("flower") && due(flying.get(), field_cooldown, now))
                return hit(driver, flying.get(), int(std::lround(flying->position().x())),
                           int(std::lround(flying->position().y())));
        for (const auto& bug : farm.bugs())
            if (taught("bug") && due(bug.get(), pest_cooldown, now))
                return hit(driver, bug.get(), int(std::lround(bug->position().x())),
                           int(std::lround(bug->position().y())));
        if (WellControl* well = farm.well(); well != nullptr && taught("well_tt") && well->water_amount() > 0 &&
                                             water_held(*farm.game()) < farm.water_capacity() &&
                                             due(well, field_cooldown, now)) {
            const auto at = well->absolute_position();
            return hit(driver, well, at.x() + well->dimensions().width() / 2,
                       at.y() + well->dimensions().height() / 2);
        }
        Game& game = *farm.game();
        // The plant a tutorial balloon is about to point at is left to that balloon: tended a step
        // before the balloon comes up, it would leave the balloon waiting for a pour or a pick for good.
        // A balloon the player saw before never comes up again: its plant is tended like the others.
        const std::string page = "farm_" + farm.location();
        const bool balloon_due = game.tutorials().current_screen() != nullptr ||
                                 game.tutorials().is_queued(page, "water") || game.tutorials().is_queued(page, "flower");
        Vegetation* left_to_balloon = balloon_due ? game.tutorial_vegetation() : nullptr;
        for (const auto& ridge : farm.ridges())
            if (Vegetation* plant = ridge->vegetation(); plant != nullptr && plant != left_to_balloon &&
                                                         due(plant, field_cooldown, now) &&
                                                         tend(driver, *plant, *ridge, game.inventory_for(*plant)))
                return;
    }

    // The valley's water is dear and its well far off: a plant there that dries while the barrels
    // are empty fails the campaign. A plant gone from its bed with its water out dried.
    void note_dried_plants(CampaignDriver& driver, Farm& farm) {
        std::map<const Ridge*, std::pair<const Vegetation*, float>> now;
        for (const auto& ridge : farm.ridges())
            if (const Vegetation* plant = ridge->vegetation())
                now[ridge.get()] = {plant, plant->water_time()};
        if (farm.location() == "location_5" && water_held(*farm.game()) == 0)
            for (const auto& [ridge, before] : watched_beds_) {
                const auto found = now.find(ridge);
                if (before.second < 1.0f && (found == now.end() || found->second.first != before.first))
                    fault(driver, "a plant dried for want of water at location_5: " + field_state(farm));
            }
        watched_beds_ = std::move(now);
    }

    // A flower the quests still ask for, or one used up as it is picked; any other only while
    // the crate keeps room for the asked ones, so that it never fills up with flowers to sell.
    static bool bears_wanted_flower(Vegetation& plant, Farm& farm) {
        const std::map<std::string, int> asked = asked_flowers(*farm.game());
        int still_asked = 0;
        for (const auto& [name, count] : asked)
            still_asked += std::max(0, count - held(farm, name));
        const InventoryCategory* crate = farm.inventory().find_category(Product().type_key());
        const bool room_to_spare =
            farm.product_storage().capacity() - (crate ? crate->total_count() : 0) > still_asked + 2;
        for (const auto& product : plant.products().hanging_products()) {
            const auto wanted = asked.find(product->name());
            if (!product->bonuses().empty() || (wanted != asked.end() && held(farm, product->name()) < wanted->second) ||
                (wanted == asked.end() && room_to_spare))
                return true;
        }
        return false;
    }

    // Picks a ripe flower of the plant, else waters it when thirsty; false when it needs neither.
    bool tend(CampaignDriver& driver, Vegetation& plant, Ridge& ridge, InventoryManager& inventory) {
        const auto at = ridge.position();
        if (taught("flower") && ridge.farm() != nullptr &&
            (by_the_tips_ ? plant.has_products() && crate_has_room(*ridge.farm())
                          : bears_wanted_flower(plant, *ridge.farm())))
            for (int dy = -120; dy <= 20; dy += 5)
                for (int dx = -50; dx <= 50; dx += 5)
                    if (plant.cursor_at({at.x() + dx, at.y() + dy}, ridge, inventory) == cursor_gather_product) {
                        hit(driver, &plant, at.x() + dx, at.y() + dy);
                        return true;
                    }
        if (taught("water") && plant.is_thirsty() && plant.cursor_at(at, ridge, inventory) == cursor_pour) {
            hit(driver, &plant, at.x(), at.y());
            return true;
        }
        return false;
    }

    // A full crate takes no flower: the new player leaves them hanging ("first_no_room" says so).
    static bool crate_has_room(Farm& farm) {
        const InventoryCategory* crate = farm.inventory().find_category(Product().type_key());
        return (crate ? crate->total_count() : 0) < farm.product_capacity();
    }

    // The campaign's player does everything from the start; the new player what a tip has asked.
    bool taught(const std::string& tip) const {
        if (!by_the_tips_)
            return true;
        if (tip == "prize")
            return tips_.count("prize") || tips_.count("prize_tutorial");
        // A pest's balloon ("bug_" and its aura) asks to hit pests.
        if (tip == "bug")
            return std::any_of(tips_.begin(), tips_.end(),
                               [](const std::string& seen) { return seen.rfind("bug_", 0) == 0; });
        return tips_.count(tip) != 0;
    }

    // A balloon without a close button asks for one thing: a click on the flower it points at, or
    // on the thirsty plant. Once a click went out and the balloon stays, the click is tried again later.
    void do_as_the_balloon_asks(CampaignDriver& driver, const std::string& hint) {
        Vegetation* plant = game_ ? game_->tutorial_vegetation() : nullptr;
        Farm* farm = plant && plant->ridge() ? plant->ridge()->farm() : nullptr;
        tarvo::math::Point2<int> pointed;
        if (!farm || !game_->tutorials().find_position("farm_" + farm->location(), hint, pointed) ||
            !due(plant, field_cooldown, driver.updates()))
            return;
        if (hint == "water")
            pointed = plant->ridge()->position();
        else if (hint != "flower")
            return;
        hit(driver, plant, pointed.x(), pointed.y());
    }

    // The first day's end: the day is won when plants are left.
    bool first_day_ended(CampaignDriver& driver) {
        Farm* farm = game_ ? game_->current_farm().get() : nullptr;
        int plants = 0;
        for (const auto& ridge : farm ? farm->ridges() : std::list<std::shared_ptr<Ridge>>{})
            plants += ridge->vegetation() != nullptr;
        if (plants == 0)
            return fault(driver, "the first day ended with no plants left");
        std::string tips;
        for (const std::string& tip : tips_)
            tips += " " + tip;
        std::fprintf(stderr, "The first day ended with %d plants left; the tips:%s\n", plants,
                     tips.empty() ? " none" : tips.c_str());
        return true;
    }

    // A fault of the game, for the campaign's players; the guide goes on.
    bool fault(CampaignDriver& driver, const std::string& reason) { return guiding_ ? false : driver.fail(reason); }

    std::function<bool(Game&)> reached_;
    bool guiding_ = false;
    bool by_the_tips_ = false;
    bool first_day_only_ = false;
    // The tips whose balloons came up.
    std::set<std::string> tips_;
    Game* game_ = nullptr;
    std::set<std::string> talked_;
    bool shop_done_ = false;
    std::set<std::string> handed_in_;
    bool bed_clicked_ = false;
    bool water_bought_ = false;
    bool flowers_sold_ = false;
    std::set<const ShopItem*> upgrades_tried_;
    // When a bed was clicked to sell its plant (-1: none this visit, or its dialog came up).
    int32_t sale_clicked_at_ = -1;
    std::map<const void*, int32_t> last_click_;
    // Each bed's plant and its water at the last pass over the field.
    std::map<const Ridge*, std::pair<const Vegetation*, float>> watched_beds_;
};

} // namespace

Step play_until(const std::string& what, std::function<bool(Game&)> reached) {
    return {"play until " + what, Player(std::move(reached))};
}

Step guide_for_the_random_player() { return {"play along", Player(Player::Guide{})}; }

Step play_first_day_by_the_tips() {
    return {"play the first day as the tips ask", Player(Player::FirstDay{true})};
}

Step play_first_day_without_tips() {
    return {"play the first day without tips", Player(Player::FirstDay{false})};
}

} // namespace e2e
