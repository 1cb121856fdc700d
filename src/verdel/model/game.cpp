/*
 * Changes the state of one game, much of it by way of the current location. set_location() names
 * it; the current farm and town, the wallet and the inventory for farm items then follow from that
 * name, and farms and towns are built when first asked for. The constructor with a mode stocks a
 * new game through these same methods, while the default one leaves the state to be read from a
 * save. Medal counters and skill events belong to the game and listen to its dispatcher. Weather,
 * shop items and bug animation selecters are made on demand.
 */
#include "verdel/model/game.h"

#include <algorithm>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/logger.h"
#include "vexlo/config/config_value.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/model/app.h"
#include "verdel/model/common_param.h"
#include "verdel/model/game_session.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/town.h"

namespace tarvo::verdel {

namespace {

Logger game_channel("verdel.game", Logger::error_flag);

vexlo::ConfigValueReadOnly<bool> debug_quests("debug/@debug_quests", false);

constexpr const char* combo_set_path = "root/combo_set";
constexpr int clear_quest_item_count = 1000;

// "/combo." and the number written with at least five digits.
std::string combo_path(const std::string& set_path, int number) {
    std::string digits = std::to_string(number);
    // Checked first because 5 - size is unsigned and would wrap for a longer number; 12 becomes
    // "00012", while 123456 stays as it is.
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return set_path + "/combo." + digits;
}

// The place of the location, made on first use. Outside a location there is
// none: a farm or town named "" would be saved with the game.
template <class Place, class Make>
std::shared_ptr<Place> made_on_first_use(std::map<std::string, std::shared_ptr<Place>>& places,
                                         const std::string& location, Make make) {
    if (location.empty())
        return nullptr;
    std::shared_ptr<Place>& found = places[location];
    if (!found)
        found = make();
    return found;
}

} // namespace

Game::Game(const std::string& mode) : mode_(mode) {
    main_earned_ = main_money_ = bounded_amount(CommonParam::instance().gold_at_start());
    make_medal_managers();
    game_holder_ = std::make_shared<GameHolder>(this);
    quest_journal_.set_unread(false);
    item_creator_.init(game_holder_);
    skill_events_.load_config();
    events_.add(&skill_events_);

    auto sword = std::make_shared<Weapon>();
    sword->load_config("simple_sword");
    add_item(sword);

    // The start items need a current farm, as add_item() refuses farm items without a location, so
    // location_1 is current while they are made.
    enable_town("location_1");
    set_location("location_1");
    for (const std::string& kind : CommonParam::instance().vegetations_at_start()) {
        const InventoryItemPtr item = item_creator_.create_item(kind);
        if (!item) {
            game_channel.entry() << "No plant \"" << kind << "\" to start the game with" << std::endl;
            continue;
        }
        add_item(item);
        if (auto plant = std::dynamic_pointer_cast<Vegetation>(item))
            current_farm()->plant_vegetation(plant);
    }
    for (int i = 0; i < CommonParam::instance().water_at_start(); ++i) {
        if (const InventoryItemPtr water = item_creator_.create_item("water"))
            add_item(water);
    }
    // Leaves the new game outside any place: current_farm() and current_town() return null until a
    // location is set.
    set_location("");

    tutorials_.queue_hint("town_location_1", "town_talker");
    for (const char* mark : {"shop_well_1", "shop_well_2", "shop_well_3", "treemark_1"})
        set_mark(mark);
    read_combos();
}

Game::Game() {
    make_medal_managers();
    events_.add(&skill_events_);
    if (debug_quests.value())
        set_mark("debug");
    else
        remove_mark("debug");
}

Game::~Game() {
    CommonParam::instance().release();
    // Unregistered while both members still exist: skill_events_ is declared after events_ and so
    // is destroyed before it.
    events_.remove(&skill_events_);
}

// Made in this order, they hear the game's events in this order.
struct Game::MedalManagers {
    // The fields are constructed in their declared order whatever this list says, so moving a
    // field changes who hears an event first.
    explicit MedalManagers(Game* game)
        : gather_product(game), dont_hit_vegetation(game), dont_die_vegetation(game), target_clicks(game),
          bug_kill(game), fast_reaction(game), trade(game) {}

    GatherProductMedalManager gather_product;
    DontHitVegetationMedalManager dont_hit_vegetation;
    DontDieVegetationMedalManager dont_die_vegetation;
    TargetClicksMedalManager target_clicks;
    BugKillMedalManager bug_kill;
    FastReactionMedalManager fast_reaction;
    TradeMedalManager trade;
};

void Game::make_medal_managers() { medal_managers_ = std::make_unique<MedalManagers>(this); }

TargetClicksMedalManager* Game::target_clicks_medal_manager() const { return &medal_managers_->target_clicks; }

void Game::attach(GameSession* session) {
    session_ = session;
    show_weapon_cursor();
}

// Called from attach() and set_weapon(), so the weapon and the session may come in either order;
// nothing is shown until both are there.
void Game::show_weapon_cursor() {
    if (!weapon_ || !session_)
        return;
    if (App* app = session_->app())
        app->cursor_manager().set_weapon_cursor(weapon_->cursor_name());
}

std::shared_ptr<Farm> Game::farm(const std::string& location) {
    return made_on_first_use(farms_, location, [&] { return std::make_shared<Farm>(this, location); });
}

void Game::set_tutorial_vegetation(Vegetation* plant) {
    tutorial_vegetation_ = plant != nullptr ? plant->weak_from_this() : std::weak_ptr<Vegetation>();
}

std::shared_ptr<Town> Game::town(const std::string& location) {
    return made_on_first_use(towns_, location, [&] { return std::make_shared<SimpleTown>(this, location); });
}

void Game::set_location(const std::string& name) {
    // Replacing the whole record clears on_farm and in_town, so enter_farm() or enter_town() has
    // to come after set_location().
    current_place_ = {name, false, false};
    set_water_price(name);
    set_ridge_holders_location(name);
}

std::shared_ptr<Farm> Game::enter_farm() {
    current_place_.on_farm = true;
    std::shared_ptr<Farm> farm = current_farm();
    if (helper_)
        helper_->enter_farm(farm.get());
    return farm;
}

void Game::set_helper(std::shared_ptr<Helper> helper) {
    helper_ = std::move(helper);
    if (!helper_ || !current_place_.on_farm)
        return;
    // enter_farm() already ran for this visit, so the new helper is told here; off the farm it
    // waits for the next enter_farm().
    if (const std::shared_ptr<Farm> farm = current_farm())
        helper_->enter_farm(farm.get());
}

void Game::leave_farm() {
    current_place_.on_farm = false;
    if (helper_)
        helper_->leave_farm();
}

std::shared_ptr<Town> Game::enter_town() {
    current_place_.in_town = true;
    return current_town();
}

void Game::disable_town(const std::string& name) {
    enabled_towns_.erase(name);
    if (current_place_.location != name || !current_place_.in_town)
        return;
    leave_town();
    // The town screen is the top screen while the player is in the town.
    if (App* app = session_ ? session_->app() : nullptr)
        app->farm_screen_system().pop_screen();
}

bool Game::all_quests_done() const {
    return std::all_of(towns_.begin(), towns_.end(), [](const auto& town) { return quests_all_done(*town.second); });
}

void Game::add_money(int amount) {
    int32_t& money = uses_second_wallet() ? location_5_money_ : main_money_;
    int32_t& earned = uses_second_wallet() ? location_5_earned_ : main_earned_;
    // The sum is taken in 64 bits so that it cannot overflow before it is clamped: 100 with -150
    // gives 0, and 999,999,990 with 20 gives 1,000,000,000.
    money = bounded_amount(int64_t(money) + amount);
    if (amount > 0)
        earned = bounded_amount(int64_t(earned) + amount);
}

void Game::end_day() {
    // Counted up first, so marks_by_day_ is applied with the number of the new day.
    ++day_;
    marks_by_day_.apply(*this, day_);
    if (const std::shared_ptr<Farm> farm = current_farm())
        farm->end_day();
    inventory_.end_day();
}

void Game::add_experience(int points) {
    experience_ = bounded_amount(int64_t(experience_) + points);
    const int level = experience_levels_.level_for(experience_);
    // One skill point for each level gained: going from level 2 to 4 adds 2. The difference is
    // taken before level_ is overwritten.
    skill_points_ += level - level_;
    level_ = level;
}

void Game::spend_skill_points(int points) {
    // A cost above the points held is refused whole: with 2 points, spending 3 changes nothing.
    if (skill_points_ - points >= 0)
        skill_points_ -= points;
}

void Game::set_difficulty(int difficulty) {
    // Has to come before difficulty_ changes, since the old mark's name is derived from the old
    // value.
    remove_mark(difficult_name(difficulty_));
    difficulty_ = difficulty;
    if (DifficultyTable* table = difficulty_table())
        table->set_difficulty(difficulty);
    experience_levels_ = ExperienceTable();
    set_mark(difficult_name(difficulty));
}

void Game::ensure_quest_item_prototype(const std::string& name) {
    if (item_creator_.has_item(name))
        return;
    QuestItem prototype;
    prototype.set_name(name);
    item_creator_.add_prototype(prototype);
}

void Game::require_quest_item(const std::string& name, int count) {
    ensure_quest_item_prototype(name);
    // Requests add up: asking for 3 and later 2 more makes both counts 5. add_item() then lowers
    // only the remaining count.
    quest_items_remaining_[name] += count;
    quest_items_total_[name] += count;
}

void Game::clear_quest_item(const std::string& name) {
    ensure_quest_item_prototype(name);
    if (const InventoryItemPtr item = item_creator_.create_item(name))
        remove_item(*item, clear_quest_item_count);
    quest_items_remaining_[name] = 0;
    quest_items_total_[name] = 0;
}

InventoryManager& Game::inventory_for(const InventoryItem& item) {
    // A farm item falls back to the game's own inventory only when no location is set. With one
    // set, current_farm() builds the farm if needed.
    const std::shared_ptr<Farm> farm = item.is_farm_item() ? current_farm() : nullptr;
    return farm ? farm->inventory() : inventory_;
}

// The item must not be null. A product with bonuses is neither stored nor counted towards a quest.
void Game::add_item(const InventoryItemPtr& item) {
    if (const auto* product = dynamic_cast<const Product*>(item.get()); product && !product->bonuses().empty())
        return;
    // Without this check inventory_for() would put the farm item in the game's own inventory.
    if (item->is_farm_item() && !current_farm()) {
        game_channel.entry() << "No farm to file \"" << item->name() << "\" in: there is no current location"
                             << std::endl;
        return;
    }
    inventory_for(*item).add_item(item);
    const auto remaining = quest_items_remaining_.find(item->name());
    // Each call counts as one item. With 2 remaining, the first call leaves 1 and the second
    // reaches 0 and erases both counts, so quest_item_total() returns 0 from then on.
    if (remaining != quest_items_remaining_.end() && --remaining->second == 0) {
        quest_items_total_.erase(item->name());
        quest_items_remaining_.erase(remaining);
    }
}

void Game::remove_item(const InventoryItem& item, int count) { inventory_for(item).remove_items(item, count); }

void Game::remove_spent_items() {
    inventory_.purge_spent();
    // A farm not made yet holds nothing to purge: none is built for it.
    if (const auto farm = farms_.find(current_place_.location); farm != farms_.end())
        farm->second->inventory().purge_spent();
}

void Game::set_weapon(const std::shared_ptr<Weapon>& weapon) {
    weapon_ = weapon;
    show_weapon_cursor();
}

std::string Game::weapon_name() const { return weapon_ ? weapon_->name() : std::string(); }

std::string Game::pop_gained_medal() {
    if (gained_medals_.empty())
        return {};
    std::string name = gained_medals_.front();
    gained_medals_.pop();
    return name;
}

void Game::read_combos() {
    // Stored before int_value() is called, because on_combos_count() builds the record paths from
    // it.
    combo_set_holder_ = std::make_shared<vexlo::VexloPropertyHolder>(combo_set_path, true);
    combo_set_holder_->int_value("combos_count", 0,
                                 properties::make_bound_callback_updater(&Game::on_combos_count, this));
}

void Game::on_combos_count(int count) {
    combos_.clear();
    for (int i = 1; i <= count; ++i) {
        vexlo::VexloPropertyHolder combo(combo_path(combo_set_holder_->path(), i), true);
        Combo& record = combos_.emplace_back();
        record.hits = combo.int_value("comobos_count", 0);
        record.damage = combo.float_value("damage", 1.0f);
    }
    // Ascending by hits; list::sort is stable, so records with equal hits keep their numbered
    // order.
    combos_.sort([](const Combo& a, const Combo& b) { return a.hits < b.hits; });
}

ShopItemSet& Game::shop_items() {
    if (!shop_items_made_) {
        shop_items_ = make_shop_item_set(*this);
        shop_items_made_ = true;
    }
    return shop_items_;
}

WeatherFactors& Game::weather() {
    if (!weather_)
        weather_ = std::make_unique<WeatherFactors>();
    return *weather_;
}

BugAnimationSelecter& Game::bug_animation_selecter(const std::string& name) {
    // Makes a selecter only for a new name; map references stay valid as further names are added.
    return bug_animation_selecters_.try_emplace(name, name).first->second;
}

void GameHolder::write(io::OStream& out) const { out.write_int32(0); }

void GameHolder::read(io::IStream& in) {
    int32_t version = 0;
    // Read to step past the number write() puts out; its value is not used.
    in.read_int32(version);
}

} // namespace tarvo::verdel
