/*
 * Turns game events into progress on the medals of the current profile. The shared base looks up
 * its medal and binds one threshold per level the first time a profile is available; until then
 * the medal pointer is empty and there is nothing to count into. Handlers raise a counter kept in
 * the medal itself, and at the end of the day time, or straight after a sale or bouquet, it is
 * compared with the threshold of the present level. A counter that reaches it puts the medal's
 * name in the game's queue; no code here calls gain_level().
 */
#include "verdel/progress/medal_managers.h"

#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

MedalManager::MedalManager(Game* game, std::string medal_name, std::string threshold_key, int default_threshold)
    : game_(game),
      medal_name_(std::move(medal_name)),
      threshold_key_(std::move(threshold_key)),
      default_threshold_(default_threshold) {
    // Registers with the game's dispatcher by raw pointer, so the destructor has to take the same
    // pointer out again.
    game_->events().add(this);
}

// The game is used here, so it has to outlive its managers.
MedalManager::~MedalManager() { game_->events().remove(this); }

void MedalManager::on_update(float) { set_up(); }

void MedalManager::set_up() {
    // Called on every game step and from some handlers, so a finished set-up must return at once.
    if (prepared_)
        return;
    const GameSession* session = game_->session();
    const std::shared_ptr<User> user = session ? session->user() : nullptr;
    // Without a profile there is nothing to count into yet: try again later.
    if (!user)
        return;
    // Set before the lookup, so a profile without this medal is searched only once and the manager
    // then stays idle.
    prepared_ = true;
    medal_ = find_medal(user->medals(), medal_name_);
    levels_.clear();
    if (!medal_)
        return;
    // One entry per level keeps levels_ as long as level_count(): a three-level medal gets level_0
    // to level_2.
    for (int i = 0; i < medal_->level_count(); ++i) {
        auto level = std::make_shared<LevelData>();
        level->holder = std::make_shared<vexlo::VexloPropertyHolder>(
            "root/trophy_room_screen/medals/" + medal_name_ + "/level_" + std::to_string(i), true);
        // The updater is given a threshold inside a heap object, whose address stays the same
        // while levels_ grows.
        level->holder->int_value(threshold_key_, default_threshold_, properties::make_int_updater(level->threshold));
        levels_.push_back(std::move(level));
    }
}

int MedalManager::threshold() const {
    const int level = medal_ ? medal_->level() : 0;
    // A medal at its top level has no entry and gets 0, which a counter of 0 already reaches, so
    // callers check can_gain() first.
    return level >= 0 && size_t(level) < levels_.size() ? levels_[size_t(level)]->threshold : 0;
}

void MedalManager::queue() { game_->queue_gained_medal(medal_name_); }

void MedalManager::award_when_reached(CountedMedal& counted) {
    if (counted.counter() < threshold())
        return;
    // Any surplus is dropped: 12 counted against a threshold of 10 starts again at 0, not 2.
    counted.clear_counter();
    queue();
}

CountedMedal* MedalManager::counting() const {
    // The cast also gives null for a medal that is not a CountedMedal, such as TargetClicksMedal.
    return can_gain() ? dynamic_cast<CountedMedal*>(medal_.get()) : nullptr;
}

// Gathered products of the grade of the next level: names ending in level + 1.
GatherProductMedalManager::GatherProductMedalManager(Game* game)
    : MedalManager(game, GatherProductMedal::medal_name, "products_count", 10) {}

void GatherProductMedalManager::on_product_gathered(VisualObject*, Product* product) {
    CountedMedal* counted = counting();
    if (!counted || !product)
        return;
    const std::string name = product->name();
    // Compares one last character, so it suits single-digit grades: level 0 counts names ending in
    // "1", level 2 those ending in "3".
    if (!name.empty() && name.substr(name.size() - 1) == std::to_string(counted->level() + 1))
        counted->increment_counter();
}

void GatherProductMedalManager::on_day_time_over() {
    if (CountedMedal* counted = counting(); is_prepared() && counted)
        award_when_reached(*counted);
}

CareDaysMedalManager::CareDaysMedalManager(Game* game, std::string medal_name)
    : MedalManager(game, std::move(medal_name), "care_days", 10) {}

void CareDaysMedalManager::spoil_day() {
    if (CountedMedal* counted = counting()) {
        counted->clear_counter();
        spoiled_today_ = true;
    }
}

void CareDaysMedalManager::on_day_time_over() {
    if (!is_prepared())
        return;
    // The spoiled day uses up the flag and is not counted itself. With a threshold of 10, ten
    // unbroken days must follow it.
    if (spoiled_today_) {
        spoiled_today_ = false;
        return;
    }
    CountedMedal* counted = counting();
    if (!counted)
        return;
    counted->increment_counter();
    award_when_reached(*counted);
}

DontHitVegetationMedalManager::DontHitVegetationMedalManager(Game* game)
    : CareDaysMedalManager(game, DontHitVegetationMedal::medal_name) {}

void DontHitVegetationMedalManager::on_vegetation_attacked(Vegetation*, float) { spoil_day(); }

DontDieVegetationMedalManager::DontDieVegetationMedalManager(Game* game)
    : CareDaysMedalManager(game, DontDieVegetationMedal::medal_name) {}

void DontDieVegetationMedalManager::on_vegetation_died(Vegetation* plant) {
    if (plant && plant->water_time() <= 0)
        spoil_day();
}

TargetClicksMedalManager::TargetClicksMedalManager(Game* game)
    : MedalManager(game, TargetClicksMedal::medal_name, "min_clicks", 20) {}

TargetClicksMedal* TargetClicksMedalManager::clicks_medal() const {
    // TargetClicksMedal is no CountedMedal, so counting() cannot serve here.
    return dynamic_cast<TargetClicksMedal*>(medal().get());
}

void TargetClicksMedalManager::end_click() {
    TargetClicksMedal* clicks = clicks_medal();
    if (!clicks)
        return;
    // One useless click fails the whole day: after 19 useful ones it sets the count to 0, and
    // later clicks add nothing until reset_day().
    if (useful_click_)
        clicks->count_click();
    else
        clicks->fail();
}

void TargetClicksMedalManager::on_day_time_over() {
    const TargetClicksMedal* clicks = clicks_medal();
    if (is_prepared() && clicks && can_gain() && !clicks->failed() && clicks->clicks() >= threshold())
        queue();
}

void TargetClicksMedalManager::on_day_ended() {
    // Finds the medal if no game step has done so yet, so that the reset can reach it.
    set_up();
    if (TargetClicksMedal* clicks = clicks_medal(); clicks && can_gain())
        clicks->reset_day();
}

BugKillMedalManager::BugKillMedalManager(Game* game) : MedalManager(game, BugKillMedal::medal_name, "bugs_kill", 10) {}

void BugKillMedalManager::on_bug_killed(Bug*) {
    if (CountedMedal* counted = counting())
        counted->increment_counter();
}

void BugKillMedalManager::on_day_time_over() {
    if (CountedMedal* counted = counting(); is_prepared() && counted)
        award_when_reached(*counted);
}

FastReactionMedalManager::FastReactionMedalManager(Game* game)
    : MedalManager(game, FastReactionMedal::medal_name, "fast_moves", 10) {}

void FastReactionMedalManager::on_fast_pour() {
    if (CountedMedal* counted = counting())
        counted->increment_counter();
}

// Pours and gathers share one counter: two of one and three of the other make 5.
void FastReactionMedalManager::on_fast_gather() { on_fast_pour(); }

void FastReactionMedalManager::on_day_time_over() {
    CountedMedal* counted = counting();
    if (!is_prepared() || !counted)
        return;
    award_when_reached(*counted);
    // Fast moves count within one day.
    counted->clear_counter();
}

TradeMedalManager::TradeMedalManager(Game* game) : MedalManager(game, TradeMedal::medal_name, "money", 10) {}

void TradeMedalManager::on_prepare() { set_up(); }

void TradeMedalManager::on_goods_sold(int money) {
    auto* trade = dynamic_cast<TradeMedal*>(counting());
    if (!is_prepared() || !trade)
        return;
    trade->add_amount(money);
    // Checked after each sale, so the medal can be queued in the middle of a day.
    award_when_reached(*trade);
}

void TradeMedalManager::on_day_ended() {
    if (CountedMedal* counted = counting(); is_prepared() && counted)
        counted->clear_counter();
}

BouqetMedalManager::BouqetMedalManager(Game* game, const Farm* farm)
    : MedalManager(game, BouqetMedal::medal_name, "bouqet_count", 10), farm_(farm) {}

void BouqetMedalManager::on_prepare() { set_up(); }

void BouqetMedalManager::on_bouquet_submitted(const BouquetOrder&) {
    // Every farm's manager hears the bouquet; only the current farm's counts it.
    if (!farm_ || game()->current_place().location != farm_->location())
        return;
    CountedMedal* counted = counting();
    if (!is_prepared() || !counted)
        return;
    counted->increment_counter();
    award_when_reached(*counted);
}

} // namespace tarvo::verdel
