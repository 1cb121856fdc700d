#pragma once
// The medal managers: game-event listeners that count the player's feats in
// the current profile's medals and queue a medal in the game when the
// threshold of its level is reached. Each adds itself to the game's
// dispatcher when built and removes itself when destroyed; each sets itself
// up (finds its medal, binds its thresholds) at its first game step.
#include <memory>
#include <string>
#include <vector>

#include "verdel/model/game_events.h"
#include "verdel/progress/medal.h"

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Farm;
class Game;

class MedalManager : public GameEventsListener {
public:
    // The threshold of one level, kept equal to its property
    // "root/trophy_room_screen/medals/<medal>/level_<i>" / threshold key.
    struct LevelData {
        int threshold = 0;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };

    MedalManager(Game* game, std::string medal_name, std::string threshold_key, int default_threshold);
    ~MedalManager() override;
    MedalManager(const MedalManager&) = delete;
    MedalManager& operator=(const MedalManager&) = delete;

    Game* game() const { return game_; }
    const MedalPtr& medal() const { return medal_; }
    bool is_prepared() const { return prepared_; }
    const std::vector<std::shared_ptr<LevelData>>& levels() const { return levels_; }

    void on_update(float dt) override;

protected:
    // Runs once: finds the medal in the current profile and binds the thresholds.
    void set_up();
    bool can_gain() const { return medal_ && medal_->can_gain(); }
    // The threshold that leads away from the medal's current level.
    int threshold() const;
    void queue();
    // Queues the medal and starts its counter again once it reaches the threshold.
    void award_when_reached(CountedMedal& counted);
    // The medal's counter while it can gain, else null.
    CountedMedal* counting() const;

private:
    Game* game_;
    std::string medal_name_;
    std::string threshold_key_;
    int default_threshold_;
    MedalPtr medal_;
    bool prepared_ = false;
    std::vector<std::shared_ptr<LevelData>> levels_;
};

class GatherProductMedalManager : public MedalManager {
public:
    explicit GatherProductMedalManager(Game* game);
    void on_product_gathered(VisualObject* source, Product* product) override;
    void on_day_time_over() override;
};

// A run of good days; any broken day starts it again.
class CareDaysMedalManager : public MedalManager {
public:
    CareDaysMedalManager(Game* game, std::string medal_name);
    void on_day_time_over() override;

protected:
    void spoil_day();

private:
    bool spoiled_today_ = false;
};

class DontHitVegetationMedalManager : public CareDaysMedalManager {
public:
    explicit DontHitVegetationMedalManager(Game* game);
    void on_vegetation_attacked(Vegetation* plant, float life_taken) override;
};

class DontDieVegetationMedalManager : public CareDaysMedalManager {
public:
    explicit DontDieVegetationMedalManager(Game* game);
    // Only a plant that died of thirst breaks the run.
    void on_vegetation_died(Vegetation* plant) override;
};

class TargetClicksMedalManager : public MedalManager {
public:
    explicit TargetClicksMedalManager(Game* game);
    // The farm's click handling: begin, note whenever the click acted, end.
    void begin_click() { useful_click_ = false; }
    void note_useful_click() { useful_click_ = true; }
    void end_click();
    // Whether the click being judged (or the last one) was useful.
    bool useful_click() const { return useful_click_; }
    void on_day_time_over() override;
    void on_day_ended() override;

private:
    TargetClicksMedal* clicks_medal() const;

    bool useful_click_ = false;
};

class BugKillMedalManager : public MedalManager {
public:
    explicit BugKillMedalManager(Game* game);
    void on_bug_killed(Bug* bug) override;
    void on_day_time_over() override;
};

class FastReactionMedalManager : public MedalManager {
public:
    explicit FastReactionMedalManager(Game* game);
    void on_fast_pour() override;
    void on_fast_gather() override;
    void on_day_time_over() override;
};

// Money earned within one day.
class TradeMedalManager : public MedalManager {
public:
    explicit TradeMedalManager(Game* game);
    void on_prepare() override;
    void on_goods_sold(int money) override;
    void on_day_ended() override;
};

// Made by each farm; counts only while its farm is the current one.
class BouqetMedalManager : public MedalManager {
public:
    BouqetMedalManager(Game* game, const Farm* farm);
    void on_prepare() override;
    void on_bouquet_submitted(const BouquetOrder& bouquet) override;

private:
    const Farm* farm_;
};

} // namespace tarvo::verdel
