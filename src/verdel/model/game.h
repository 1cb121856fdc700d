#pragma once
// The state of one game of one player: mode, difficulty, day, wallets,
// experience, the farms and towns of the locations reached, the inventory,
// the event dispatcher with the listeners the game owns, quest items, marks,
// the helper and the combo table. Not saved through a factory: the saved
// game writes it directly.
#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>

#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/weather_factors.h"
#include "verdel/items/bonus.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_creator.h"
#include "verdel/items/shop_item.h"
#include "verdel/model/experience_table.h"
#include "verdel/model/game_events.h"
#include "verdel/progress/quest_journal.h"
#include "verdel/progress/set_mark_by_day.h"
#include "verdel/progress/skill_events.h"
#include "verdel/progress/skills.h"
#include "verdel/progress/tutorial_hint_manager.h"

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Farm;
class GameHolder;
class GameSession;
class Helper;
class TargetClicksMedalManager;
class Town;
class Vegetation;
class Weapon;

class Game {
public:
    struct CurrentPlace {
        std::string location;
        bool on_farm = false;
        bool in_town = false;
    };
    // A combo of pest hits in a row and its damage factor.
    struct Combo {
        int32_t hits = 0;
        float damage = 1.0f;
    };

    // A new game of the mode ("adventure").
    explicit Game(const std::string& mode);
    // An empty game, to be read from a saved game.
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void attach(GameSession* session);
    GameSession* session() const { return session_; }
    const std::string& mode() const { return mode_; }

    // Places.
    std::shared_ptr<Farm> farm(const std::string& location);
    std::shared_ptr<Town> town(const std::string& location);
    std::shared_ptr<Farm> current_farm() { return farm(current_place_.location); }
    std::shared_ptr<Town> current_town() { return town(current_place_.location); }
    void set_location(const std::string& name);
    std::shared_ptr<Farm> enter_farm();
    void leave_farm();
    std::shared_ptr<Town> enter_town();
    void leave_town() { current_place_.in_town = false; }
    CurrentPlace& current_place() { return current_place_; }
    const CurrentPlace& current_place() const { return current_place_; }
    void enable_town(const std::string& name) {
        enabled_towns_.insert(name);
        new_town_enabled_ = true;
    }
    void enable_farm(const std::string& name) { enabled_farms_.insert(name); }
    bool town_enabled(const std::string& name) const { return enabled_towns_.count(name) != 0; }
    bool farm_enabled(const std::string& name) const { return enabled_farms_.count(name) != 0; }
    void disable_farm(const std::string& name) { enabled_farms_.erase(name); }
    void disable_town(const std::string& name);
    bool new_town_enabled() const { return new_town_enabled_; }
    void clear_new_town_enabled() { new_town_enabled_ = false; }
    bool all_quests_done() const;
    const std::map<std::string, std::shared_ptr<Farm>>& farms() const { return farms_; }
    const std::map<std::string, std::shared_ptr<Town>>& towns() const { return towns_; }

    // Money, day, experience. The second wallet is in use while at "location_5". Money, the
    // earned total and experience stay within 0 .. max_amount: sums stop at its ends, and a save
    // holding a value outside is refused as damaged.
    static constexpr int32_t max_amount = 1'000'000'000;
    static int32_t bounded_amount(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, max_amount)); }
    int money() const { return uses_second_wallet() ? location_5_money_ : main_money_; }
    int earned_money() const { return uses_second_wallet() ? location_5_earned_ : main_earned_; }
    void set_money(int money) { (uses_second_wallet() ? location_5_money_ : main_money_) = bounded_amount(money); }
    void add_money(int amount);
    int day() const { return day_; }
    void end_day();
    int experience() const { return experience_; }
    int level() const { return level_; }
    int skill_points() const { return skill_points_; }
    void add_experience(int points);
    void spend_skill_points(int points);
    const ExperienceTable& experience_levels() const { return experience_levels_; }
    int difficulty() const { return difficulty_; }
    void set_difficulty(int difficulty);

    // Marks and flags.
    void set_mark(const std::string& name) { marks_.insert(name); }
    void remove_mark(const std::string& name) { marks_.erase(name); }
    bool has_mark(const std::string& name) const { return marks_.count(name) != 0; }
    const std::set<std::string>& marks() const { return marks_; }
    bool first_comics_shown() const { return first_comics_shown_; }
    void set_first_comics_shown(bool shown) { first_comics_shown_ = shown; }
    // The plant a tip means, while it lives: one sold, dug out or dried and freed since it was
    // noted is null here, never a dangling pointer. A plant no shared pointer owns is not noted.
    Vegetation* tutorial_vegetation() const { return tutorial_vegetation_.lock().get(); }
    void set_tutorial_vegetation(Vegetation* plant);

    // Quest items.
    void require_quest_item(const std::string& name, int count);
    void clear_quest_item(const std::string& name);
    bool needs_quest_item(const std::string& name) const { return quest_item_remaining(name) > 0; }
    int quest_item_remaining(const std::string& name) const { return count_of(quest_items_remaining_, name); }
    int quest_item_total(const std::string& name) const { return count_of(quest_items_total_, name); }

    // Items.
    InventoryManager& inventory_for(const InventoryItem& item);
    void add_item(const InventoryItemPtr& item);
    void remove_item(const InventoryItem& item, int count);
    void remove_spent_items();
    Weapon* weapon() const { return weapon_.get(); }
    void set_weapon(const std::shared_ptr<Weapon>& weapon);
    std::string weapon_name() const;

    // Gained medals, shown later.
    void queue_gained_medal(const std::string& name) { gained_medals_.push(name); }
    bool has_gained_medal() const { return !gained_medals_.empty(); }
    std::string pop_gained_medal();

    // Members.
    InventoryManager& inventory() { return inventory_; }
    ItemCreator& item_creator() { return item_creator_; }
    BonusTable& bonus_table() { return bonus_table_; }
    GameEventsDispatcher& events() { return events_; }
    SkillEvents& skill_events() { return skill_events_; }
    // Bound to its settings on first use: reading a saved game needs none of it.
    WeatherFactors& weather();
    // Made on first use: a game read from a file that is only checked or dropped never opens the shop.
    ShopItemSet& shop_items();
    TutorialHintManager& tutorials() { return tutorials_; }
    QuestJournal& quest_journal() { return quest_journal_; }
    Skills& skills() { return skills_; }
    const Skills& skills_const() const { return skills_; }
    const std::list<Combo>& combos() const { return combos_; }
    void read_combos();
    Helper* helper() const { return helper_.get(); }
    std::shared_ptr<Helper> helper_ptr() const { return helper_; }
    // A helper given while the player is on a farm enters it at once.
    void set_helper(std::shared_ptr<Helper> helper);
    std::shared_ptr<GameHolder> game_holder() const { return game_holder_; }
    TargetClicksMedalManager* target_clicks_medal_manager() const;
    BugAnimationSelecter& bug_animation_selecter(const std::string& name);

    friend void write_game(io::OStream& out, const Game& game);
    friend void read_game(io::IStream& in, Game& game);

private:
    // The current weapon's cursor for the application's cursor manager, once a session with an application is attached.
    void show_weapon_cursor();

    bool uses_second_wallet() const { return current_place_.location == "location_5"; }
    static int count_of(const std::map<std::string, int32_t>& counts, const std::string& name) {
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    void make_medal_managers();
    // Makes a quest-item prototype of the name unless the catalogue has one.
    void ensure_quest_item_prototype(const std::string& name);
    // Rebuilds the combo list from "combos_count" records of the combo set.
    void on_combos_count(int count);

    std::shared_ptr<vexlo::VexloPropertyHolder> combo_set_holder_;
    GameSession* session_ = nullptr;
    std::string mode_;
    std::shared_ptr<Weapon> weapon_;
    int32_t main_earned_ = 0;
    int32_t main_money_ = 0;
    int32_t location_5_money_ = 0;
    int32_t location_5_earned_ = 0;
    int32_t day_ = 0;
    int32_t experience_ = 0;
    int32_t level_ = 0;
    int32_t skill_points_ = 0;
    int32_t difficulty_ = 0;
    ExperienceTable experience_levels_;
    Skills skills_;
    std::unique_ptr<WeatherFactors> weather_;
    std::queue<std::string> gained_medals_;
    std::map<std::string, BugAnimationSelecter> bug_animation_selecters_;
    InventoryManager inventory_{this};
    ItemCreator item_creator_;
    BonusTable bonus_table_ = make_bonus_table();
    GameEventsDispatcher events_;
    SkillEvents skill_events_;
    std::map<std::string, std::shared_ptr<Town>> towns_;
    std::map<std::string, std::shared_ptr<Farm>> farms_;
    CurrentPlace current_place_;
    std::set<std::string> enabled_towns_;
    std::set<std::string> enabled_farms_;
    std::map<std::string, int32_t> quest_items_remaining_;
    std::map<std::string, int32_t> quest_items_total_;
    std::set<std::string> reserved_names_;
    TutorialHintManager tutorials_;
    SetMarkByDay marks_by_day_;
    QuestJournal quest_journal_;
    std::list<Combo> combos_;
    bool first_comics_shown_ = false;
    bool new_town_enabled_ = false;
    ShopItemSet shop_items_;
    bool shop_items_made_ = false;
    std::set<std::string> marks_;
    std::shared_ptr<Helper> helper_;
    std::shared_ptr<GameHolder> game_holder_;
    std::weak_ptr<Vegetation> tutorial_vegetation_;
    // The medal counters live and die with the game, so they are made in one block.
    struct MedalManagers;
    std::unique_ptr<MedalManagers> medal_managers_;
};

// The saved game's record of the game (see saved_game_stream.h).
void write_game(io::OStream& out, const Game& game);
void read_game(io::IStream& in, Game& game);
void write_current_place(io::OStream& out, const Game::CurrentPlace& place);
void read_current_place(io::IStream& in, Game::CurrentPlace& place);

} // namespace tarvo::verdel
