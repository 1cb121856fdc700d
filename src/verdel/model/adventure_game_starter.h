#pragma once
// The starter of the game mode "adventure": a new game asks for the
// difficulty first, then the world map opens; a continued game opens the map
// at once.
#include <memory>

#include "verdel/model/game_session.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GlobalMapScreen;
class SelectDifficultScreen;

class AdventureGameStarter : public GameStarter {
public:
    AdventureGameStarter();
    // The map screen first, then the difficulty screen.
    ~AdventureGameStarter() override;

    void start(GameSession& session, bool new_game) override;
    void show_map(GameSession& session);
    // The new game's high-score table is saved, the map opens and the game gets its autosave.
    void on_difficulty_chosen(GameSession& session);

    SelectDifficultScreen* difficulty_screen() const { return difficulty_screen_.get(); }
    GlobalMapScreen* map_screen() const { return map_screen_.get(); }

private:
    ScreenHolder<SelectDifficultScreen> difficulty_screen_;
    ScreenHolder<GlobalMapScreen> map_screen_;
};

std::unique_ptr<GameStarter> create_adventure_game_starter();

} // namespace tarvo::verdel
