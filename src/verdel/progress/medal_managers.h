#pragma once
// The medal managers: game-event listeners that count the player's feats and
// queue medals. Each adds itself to the game's dispatcher when built and
// removes itself when destroyed.
#include "verdel/model/game_events.h"

namespace tarvo::verdel {

class Game;

class MedalManager : public GameEventsListener {
public:
    explicit MedalManager(Game* game);
    ~MedalManager() override;
    Game* game() const { return game_; }

private:
    Game* game_;
};

class GatherProductMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class DontHitVegetationMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class DontDieVegetationMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class TargetClicksMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
    void begin_click();
    void note_useful_click();
    void end_click();
};
class BugKillMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class FastReactionMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class TradeMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};
class BouqetMedalManager : public MedalManager {
public:
    using MedalManager::MedalManager;
};

} // namespace tarvo::verdel
