/*
 * Registers a creator for the mode "adventure" during static initialisation, and find_game_starter
 * later looks modes up in that registry. A new game goes through the difficulty screen, whose
 * selection callback leads on to the map; a continued game goes to the map directly. The starter
 * holds both screens and hands the screen system their addresses.
 */
#include "verdel/model/adventure_game_starter.h"

#include <functional>
#include <map>
#include <string>

#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/high_score_table.h"
#include "verdel/progress/user.h"
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

namespace {

using StarterCreator = std::unique_ptr<GameStarter> (*)();

// Made on first use, so a registration from any file's static initialiser finds it.
std::map<std::string, StarterCreator>& starter_registry() {
    static std::map<std::string, StarterCreator> registry;
    return registry;
}

// Must stay above the registration: statics of one file are initialised in the order they are
// defined, and the registration reads this string as its key.
const std::string adventure_mode = "adventure";
[[maybe_unused]] const bool adventure_registered = register_adventure_game_starter();

} // namespace

bool register_adventure_game_starter() {
    starter_registry()[adventure_mode] = create_adventure_game_starter;
    return true;
}

std::unique_ptr<GameStarter> find_game_starter(const std::string& mode) {
    const auto found = starter_registry().find(mode);
    // An unregistered mode gives an empty pointer; a registered one gets a new starter at each
    // call.
    return found == starter_registry().end() ? nullptr : found->second();
}

std::unique_ptr<GameStarter> create_adventure_game_starter() { return std::make_unique<AdventureGameStarter>(); }

AdventureGameStarter::AdventureGameStarter() = default;

AdventureGameStarter::~AdventureGameStarter() {
    map_screen_.reset();
    difficulty_screen_.reset();
}

void AdventureGameStarter::start(GameSession& session, bool new_game) {
    if (!new_game) {
        show_map(session);
        return;
    }
    SelectDifficultScreen& difficulty = difficulty_screen_.emplace<SelectDifficultScreen>(session);
    // The callback keeps this starter and the session by reference, so both must still exist when
    // the player chooses.
    difficulty.set_on_select([this, &session] { on_difficulty_chosen(session); });
    session.app()->farm_screen_system().push_modal_screen(&difficulty);
}

void AdventureGameStarter::show_map(GameSession& session) {
    session.app()->farm_screen_system().push_screen(&map_screen_.emplace<GlobalMapScreen>(session));
    if (session.user())
        session.user()->add_played_mode(session.game().mode());
}

void AdventureGameStarter::on_difficulty_chosen(GameSession& session) {
    high_score_table(high_score_table_name(session.game())).flush(session.user() ? session.user()->name() : "");
    show_map(session);
    session.save();
}

} // namespace tarvo::verdel
