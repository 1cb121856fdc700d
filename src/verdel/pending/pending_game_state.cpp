// Plain stand-in bodies until the game state is built.
#include "verdel/model/game.h"

#include "tarvo/vexlo/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/items/water.h"
#include "verdel/items/weapon.h"
#include "verdel/model/game_holder.h"
#include "verdel/progress/medal_managers.h"
#include "verdel/progress/town.h"

namespace tarvo::verdel {

// Keeps the state of one game: its farms by location, the current place, a shared inventory, the
// weapon and a queue of gained medals. Item calls pass through inventory_for, which picks between
// the farm's inventory and the game's own, so adding and removing agree on where an item lives.
// Farms and animation selecters are created on first request and then reused.
void GameHolder::write(io::OStream&) const {}
void GameHolder::read(io::IStream&) {}

Game::Game(const std::string& mode) : mode_(mode) {}
Game::Game() = default;
Game::~Game() = default;
void Game::attach(GameSession* session) { session_ = session; }
// Farms are made on first use; outside a location there is none.
std::shared_ptr<Farm> Game::farm(const std::string& location) {
    if (location.empty())
        return nullptr;
    // Indexing inserts a null entry when the location is new, and the reference lets the new farm
    // be stored without a second lookup. If construction throws, the entry stays null and the next
    // call tries again.
    std::shared_ptr<Farm>& found = farms_[location];
    if (!found)
        found = std::make_shared<Farm>(this, location);
    return found;
}
std::shared_ptr<Town> Game::town(const std::string&) { return nullptr; }
void Game::set_location(const std::string& name) {
    // Replaces the whole record, so both flags are reset along with the name, on_farm included. In
    // contrast, leave_farm clears on_farm and keeps the name.
    current_place_ = {name, false, false};
    set_water_price(name);
}
std::shared_ptr<Farm> Game::enter_farm() { return nullptr; }
void Game::leave_farm() { current_place_.on_farm = false; }
std::shared_ptr<Town> Game::enter_town() { return nullptr; }
void Game::disable_town(const std::string& name) { enabled_towns_.erase(name); }
bool Game::all_quests_done() const { return true; }
void Game::add_money(int) {}
void Game::end_day() {}
void Game::add_experience(int) {}
void Game::spend_skill_points(int) {}
void Game::set_difficulty(int difficulty) { difficulty_ = difficulty; }
void Game::require_quest_item(const std::string&, int) {}
void Game::clear_quest_item(const std::string&) {}
InventoryManager& Game::inventory_for(const InventoryItem& item) {
    // A farm item goes to the current farm's inventory; without a current farm it falls back to
    // the game's own, as do all other items. The local pointer ends with this call, so the
    // returned reference relies on the farm being owned elsewhere.
    const std::shared_ptr<Farm> farm = item.is_farm_item() ? current_farm() : nullptr;
    return farm ? farm->inventory() : inventory_;
}
// The item must not be null, because it is dereferenced to choose the inventory before being
// added.
void Game::add_item(const InventoryItemPtr& item) { inventory_for(*item).add_item(item); }
void Game::remove_item(const InventoryItem& item, int count) { inventory_for(item).remove_items(item, count); }
void Game::remove_spent_items() {
    inventory_.purge_spent();
    if (const std::shared_ptr<Farm> farm = current_farm())
        farm->inventory().purge_spent();
}
void Game::set_weapon(const std::shared_ptr<Weapon>& weapon) { weapon_ = weapon; }
std::string Game::weapon_name() const { return {}; }
std::string Game::pop_gained_medal() {
    if (gained_medals_.empty())
        return {};
    // The name is copied before pop destroys the front element; a reference to it would dangle on
    // return.
    std::string name = gained_medals_.front();
    gained_medals_.pop();
    return name;
}
void Game::read_combos() {}
BugAnimationSelecter& Game::bug_animation_selecter(const std::string& name) {
    // The first name is the key and the second goes to the selecter's constructor. An existing
    // entry is left as it is, so repeated calls with one name return the same object.
    return bug_animation_selecters_.try_emplace(name, name).first->second;
}
void Game::make_medal_managers() {}

} // namespace tarvo::verdel
