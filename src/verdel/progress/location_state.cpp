// "store_state" and "restore_state": a quest takes the player's farm away
// for a while and gives it back as it was.
#include "tarvo/io/containers.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/helper.h"
#include "verdel/items/weapon.h"
#include "verdel/model/game.h"
#include "verdel/progress/quest_manager.h"

namespace tarvo::verdel {

namespace {

// Written first so that the reader can tell layouts apart. Raise it when the fields change and
// give the reader a matching test.
constexpr int32_t location_state_version = 1;
// The highest level that restore_unrestricted allows for both the water and the product storage.
constexpr int unrestricted_storage_levels = 3;

// Farm power-up operations in the order of QuestManager::power_up_names.
using FarmOperation = void (Farm::*)();
// Index i here must stand for the same power-up as index i in power_up_names, because
// restore_stored uses one index for both. Too few entries would still compile and leave null
// pointers at the end, which must not be called.
constexpr std::array<FarmOperation, QuestManager::power_up_count> add_power_up = {
    &Farm::add_altar, &Farm::add_horn, &Farm::add_neptun, &Farm::add_owl, &Farm::add_clock};
// Removal goes in its own order.
constexpr std::array<FarmOperation, QuestManager::power_up_count> remove_power_ups = {
    &Farm::remove_owl, &Farm::remove_altar, &Farm::remove_horn, &Farm::remove_neptun, &Farm::remove_clock};

} // namespace

// Copies the current farm and game into location_state_ and changes neither of them. A second call
// overwrites the first snapshot; with no current farm the old snapshot stays as it was.
void QuestManager::store_state() {
    Farm* farm = current_farm("store_state");
    if (!farm)
        return;
    Game& game = this->game();
    LocationState& state = location_state_;
    state.stored = true;
    state.water_levels = farm->water_storage().installed_levels();
    state.water_maximum = farm->water_storage().max_level();
    state.box_levels = farm->product_storage().installed_levels();
    state.box_maximum = farm->product_storage().max_level();
    state.well = farm->has_well_control();
    state.buy_well = farm->buy_well_enabled();
    state.buy_water = farm->buy_water_enabled();
    state.manual_work = farm->manual_work_enabled();
    state.money = game.money();
    state.installed_ridges = farm->ridge_count();
    state.all_ridges = farm->all_ridge_count();
    state.pests_key = farm->bug_arriver().pests_key();
    // Records just whether there is a helper; restoring makes a new one, so the old helper's own
    // state is not carried over.
    state.helper = game.helper() != nullptr;
    // Farms and towns share one list of names, so index i means the same location in both arrays.
    for (int i = 0; i < location_count; ++i) {
        state.farms_enabled[size_t(i)] = game.farm_enabled(location_names[size_t(i)]);
        state.towns_enabled[size_t(i)] = game.town_enabled(location_names[size_t(i)]);
    }
    for (size_t i = 0; i < power_up_names.size(); ++i) {
        // The item is made just to find its inventory and count what is there.
        const InventoryItemPtr item = game.item_creator().create_item(power_up_names[i]);
        // When no item can be made, the count keeps its older value. Restoring therefore checks
        // this flag before it looks at the count.
        state.power_ups_known[i] = item != nullptr;
        if (item)
            state.power_ups_owned[i] = game.inventory_for(*item).item_count(*item);
    }
    state.well_level = farm->well_level();
    state.weapon = game.weapon_name();
}

// Goes back to the snapshot if there is one and otherwise opens the farm up. With no current farm
// it does nothing, and a stored snapshot stays ready for a later call.
void QuestManager::restore_state() {
    Farm* farm = current_farm("restore_state");
    if (!farm)
        return;
    if (location_state_.stored)
        restore_stored(game(), *farm);
    else
        restore_unrestricted(game(), *farm);
}

void QuestManager::restore_stored(Game& game, Farm& farm) {
    LocationState& state = location_state_;
    // A snapshot is used once: a second restore without a new store takes the unrestricted path.
    // The other fields stay filled in, so this flag is what tells whether they count.
    state.stored = false;
    farm.water_storage().set_level(state.water_levels);
    farm.water_storage().set_max_level(state.water_maximum);
    farm.product_storage().set_level(state.box_levels);
    farm.product_storage().set_max_level(state.box_maximum);
    // Both cases act, because the well may have been added or removed since the snapshot was
    // taken.
    if (state.well)
        farm.add_well();
    else
        farm.remove_well();
    farm.set_buy_well_enabled(state.buy_well);
    farm.set_buy_water_enabled(state.buy_water);
    farm.set_manual_work_enabled(state.manual_work);
    game.set_money(state.money);
    // The second argument is the number of ridges not yet installed, not the total: 5 installed
    // out of 12 gives set_ridges(5, 7).
    farm.set_ridges(state.installed_ridges, state.all_ridges - state.installed_ridges);
    farm.bug_arriver().set_pests_key(state.pests_key);
    // Null takes away a helper gained since the snapshot. Otherwise a fresh one replaces whichever
    // helper is there now.
    game.set_helper(state.helper ? std::make_shared<Helper>() : nullptr);
    // A restore never disables what was enabled meanwhile.
    for (int i = 0; i < location_count; ++i)
        if (state.farms_enabled[size_t(i)])
            game.enable_farm(location_names[size_t(i)]);
    for (int i = 0; i < location_count; ++i)
        if (state.towns_enabled[size_t(i)])
            game.enable_town(location_names[size_t(i)]);
    // Clears the power-ups first so that the loop below counts up from none; without this, those
    // on the farm now would be added to the stored ones.
    for (const FarmOperation remove : remove_power_ups)
        (farm.*remove)();
    // Adds one power-up per stored unit: a count of 2 at index 1 calls add_horn twice. A count of
    // zero adds none.
    for (size_t i = 0; i < power_up_names.size(); ++i)
        if (state.power_ups_known[i])
            for (int32_t n = 0; n < state.power_ups_owned[i]; ++n)
                (farm.*add_power_up[i])();
    // Comes after the well itself has been added or removed above.
    farm.set_well_level(state.well_level);
    // A game without a weapon stored no name to configure one from.
    if (state.weapon.empty())
        return;
    // A new weapon is built from the name alone, so anything else the old one held is not
    // restored.
    auto weapon = std::make_shared<Weapon>();
    weapon->load_config(state.weapon);
    game.set_weapon(weapon);
}

// Runs when there is no snapshot. It raises limits and opens locations but leaves money, ridges,
// power-ups and the weapon alone.
void QuestManager::restore_unrestricted(Game& game, Farm& farm) {
    farm.product_storage().set_max_level(unrestricted_storage_levels);
    farm.water_storage().set_max_level(unrestricted_storage_levels);
    for (const char* location : location_names)
        game.enable_farm(location);
    for (const char* location : location_names)
        game.enable_town(location);
    // Replaces a helper that is already there, too, so its state is lost.
    game.set_helper(std::make_shared<Helper>());
    farm.set_buy_well_enabled(true);
    farm.bug_arriver().set_pests_key("");
}

// The order of the writes is the format: read_location_state must take the same fields in the same
// order, with the same types.
void write_location_state(io::OStream& out, const QuestManager::LocationState& state) {
    out.write_int32(location_state_version);
    out.write_bool(state.stored);
    for (int32_t value : {state.water_levels, state.water_maximum, state.box_levels, state.box_maximum})
        out.write_int32(value);
    for (bool value : {state.well, state.buy_well, state.buy_water, state.manual_work})
        out.write_bool(value);
    for (int32_t value : {state.money, state.installed_ridges, state.all_ridges})
        out.write_int32(value);
    out.write_string(state.pests_key);
    // A list that is no longer kept: always empty.
    io::write_container(out, std::vector<std::string>{});
    out.write_bool(state.helper);
    // No lengths are written, so the reader relies on the array sizes. A change to the number of
    // locations or power-ups changes the layout and needs a new version.
    for (const auto* flags : {&state.farms_enabled, &state.towns_enabled, &state.power_ups_known})
        for (bool flag : *flags)
            out.write_bool(flag);
    out.write_int32(state.well_level);
    // Counts for unknown power-ups are written as well, which keeps the number of values fixed.
    for (int32_t count : state.power_ups_owned)
        out.write_int32(count);
    // The same value a second time. The reader takes two, so dropping one would shift the weapon
    // name and whatever follows.
    out.write_int32(state.well_level);
    out.write_string(state.weapon);
}

// Version 0 lacks the buy-water and manual-work switches.
void read_location_state(io::IStream& in, QuestManager::LocationState& state) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_bool(state.stored);
    for (int32_t* value : {&state.water_levels, &state.water_maximum, &state.box_levels, &state.box_maximum})
        in.read_int32(*value);
    in.read_bool(state.well);
    in.read_bool(state.buy_well);
    // For version 0 nothing is read here and both switches keep the values the caller's state
    // already had.
    if (version >= 1) {
        in.read_bool(state.buy_water);
        in.read_bool(state.manual_work);
    }
    for (int32_t* value : {&state.money, &state.installed_ridges, &state.all_ridges})
        in.read_int32(*value);
    in.read_string(state.pests_key);
    // The list is read and thrown away to move the stream on to the helper flag.
    std::vector<std::string> unused;
    io::read_vector(in, unused);
    in.read_bool(state.helper);
    // Must name the arrays in the order the writer does; as all hold plain flags, a swap would go
    // unnoticed and mix them up.
    for (auto* flags : {&state.farms_enabled, &state.towns_enabled, &state.power_ups_known})
        for (bool& flag : *flags)
            in.read_bool(flag);
    in.read_int32(state.well_level);
    for (int32_t& count : state.power_ups_owned)
        in.read_int32(count);
    // The second copy of the well level wins.
    in.read_int32(state.well_level);
    in.read_string(state.weapon);
}

} // namespace tarvo::verdel
