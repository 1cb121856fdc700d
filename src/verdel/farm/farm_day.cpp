// The farm's step, its day clock and its part of the game screen.
#include <algorithm>
#include <cmath>

#include "platform/crt_random.h"
#include "vexlo/audio/sounds.h"
#include "verdel/controls/hint_layer.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/helper.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/product.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/controller.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/tutorial_hint_manager.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

// Advances the farm by one step and carries it from one day to the next. A step first runs the
// countdown and the field itself, meaning power-ups, plants, pests and claimed products, and then,
// if there is a game, its events, controllers, helper, screen controls and hints. When the
// countdown ends the field stands still until start_day sets the clock again. end_day prepares
// flags that the next start_day and update consume, then saves. The screen controls exist only
// between create_screen_controls and release_screen_controls, so the step tests each one.
constexpr const char* hint_trigger = "farm_location_1";

// Rounds to the nearest pixel, halves away from zero, where a plain cast would cut toward zero:
// 2.5 becomes 3 and -2.5 becomes -3.
math::Point2<int> rounded(const math::Vector2<float>& position) {
    return {int(std::lround(position.x())), int(std::lround(position.y()))};
}

} // namespace

void Farm::update(float dt) {
    update_vegetation(dt);
    combo_timer_ -= dt;
    // Everything below reads the game, including the two hint methods, which use it without a test
    // of their own.
    if (!game_)
        return;
    game_->events().update(dt);
    controllers_.update(dt);
    // Products in flight follow their controllers every step, not only when drawn: picking and the
    // helper read where they are and whether they landed, and a replay draws at other moments.
    for (const auto& product : flying_products_)
        product->follow_controller();
    Helper* helper = game_->helper();
    if (helper)
        helper->step(dt);
    if (stat_control_)
        stat_control_->update_quest_button();
    if (weather_time_control_) {
        weather_time_control_->set_time(time_left_);
        weather_time_control_->mark_dirty();
    }
    if (field_control_) {
        field_control_->update(dt);
        field_control_->mark_dirty();
    }
    if (well_control_)
        well_control_->step(dt);
    // The flag is raised by end_day, so the sound comes with the first step after a day's end and
    // is played once.
    if (day_start_sound_pending_) {
        vexlo::play_sound("data/sounds/day_start");
        day_start_sound_pending_ = false;
    }
    if (helper)
        update_helper_hint(*helper, dt);
    update_prize_hint(dt);
    // This call still reaches the marks when the day is over and update_vegetation returns early;
    // while the day runs they receive dt from both calls.
    marks_obstacle_.update_marks(dt);
}

void Farm::update_helper_hint(const Helper& helper, float dt) {
    // The delay runs down once per farm object and is not renewed by a new day. From 3 seconds
    // with steps of 0.5, six steps bring it to 0 and the seventh queues the hint.
    if (helper_hint_delay_ > 0) {
        helper_hint_delay_ -= dt;
        return;
    }
    TutorialHintManager& hints = game_->tutorials();
    // A position is set only for a hint that was accepted into the queue.
    if (hints.queue_hint(hint_trigger, "helper"))
        hints.set_position(hint_trigger, "helper", rounded(helper.position()));
}

void Farm::update_prize_hint(float dt) {
    const std::shared_ptr<User> player = this->player();
    // The delay below starts counting only once a prize has dropped for a player who has not seen
    // the tip.
    if (!player || player->has_shown_hint("prize_tutorial") || !prize_dropped_)
        return;
    if (prize_hint_delay_ > 0) {
        prize_hint_delay_ -= dt;
        return;
    }
    // The tip points at a prize on the ground. A prize is filed as it is thrown and, until it lands,
    // its place is a point of its flight, off the window for a pest killed at an edge: the tip waits
    // for it (the delay may have run out on an earlier day).
    if (dropped_items_.empty() || in_flight(*dropped_items_.rbegin()->second))
        return;
    TutorialHintManager& hints = game_->tutorials();
    // A refused tip is not recorded as shown, so the next step tries again.
    if (!hints.queue_hint(hint_trigger, "prize"))
        return;
    hints.set_position(hint_trigger, "prize", dropped_items_.rbegin()->second->position());
    player->add_shown_hint("prize_tutorial");
}

// Looks through all controllers for a drop controller holding this very object, compared by
// address. One that has finished no longer counts, even while it is still in the list.
bool Farm::in_flight(const DroppedItem& prize) const {
    for (const std::shared_ptr<Controller>& controller : controllers_.controllers()) {
        const auto* drop = dynamic_cast<const DropBugPrizeController*>(controller.get());
        if (drop && drop->item().get() == &prize && !drop->finished())
            return true;
    }
    return false;
}

std::shared_ptr<User> Farm::player() const {
    // Empty without a game or a session, so callers have to test the result.
    return game_ && game_->session() ? game_->session()->user() : nullptr;
}

void Farm::update_vegetation(float dt) {
    time_left_ -= dt;
    // The clock is set to exactly 0 because day_time_over compares with 0. With 0.02 left and a
    // step of 0.05 it would otherwise stand at -0.03. Returning here keeps plants, pests and
    // power-ups from moving after the day's end.
    if (time_left_ <= 0) {
        time_factor_ = 1.0f;
        time_left_ = 0;
        effects_.clear();
        return;
    }
    owl_.update_state(dt);
    for (PowerUpObject* power_up : power_ups_after_owl())
        power_up->update_state(dt);
    marks_obstacle_.update_marks(dt);
    for (const auto& ridge : ridges_)
        step_plant(*ridge, dt);
    for (auto bug = bugs_.begin(); bug != bugs_.end();) {
        // Checked before the step, so a pest that dies during its own step stays in the list until
        // the next one.
        if ((*bug)->is_dead() || (*bug)->is_gone()) {
            bug = bugs_.erase(bug);
            continue;
        }
        (*bug)->step(dt);
        ++bug;
    }
    for (auto product = flying_products_.begin(); product != flying_products_.end();) {
        if ((*product)->product() && (*product)->product()->is_claimed()) {
            // The mark and the controller must be let go while the product still exists; erasing
            // it alone would leave its mark on the way map.
            release_flying_product(**product);
            product = flying_products_.erase(product);
        } else {
            ++product;
        }
    }
    // The schedule also hears the step's event broadcast: while the day runs,
    // the farm being played moves its pests in at twice the pace of the others.
    bug_arriver_.on_update(dt);
}

void Farm::step_plant(Ridge& ridge, float dt) {
    Vegetation* plant = ridge.vegetation();
    if (!plant)
        return;
    std::string kind;
    // Both changes can happen in one step, the upgrade first, each with its own sound and
    // refiling.
    if (plant->take_upgrade_kind(kind))
        change_plant_kind(*plant, kind, "data/sounds/vegetation_upgrade");
    if (plant->take_degrade_kind(kind))
        change_plant_kind(*plant, kind, "data/sounds/vegetation_degrade");
    plant->step(dt);
    // Tested after the step, so a plant that dies in it leaves the ridge at once. The raw pointer
    // must not be used past this point.
    if (plant->is_dead())
        ridge.remove_vegetation();
}

void Farm::change_plant_kind(Vegetation& plant, const std::string& kind, const char* sound) {
    vexlo::play_sound(sound);
    // The category is looked up by the key the plant has before set_kind, and only then told to
    // refile. Without a game or a matching category just the kind changes.
    InventoryCategory* category = game_ ? game_->inventory_for(plant).find_category(plant.type_key()) : nullptr;
    plant.set_kind(kind);
    if (category)
        category->refile_renamed();
}

// Leaves flying_products_ alone, so both callers can use it while walking the list; removing the
// entry is up to them.
void Farm::release_flying_product(FlyingProduct& product) {
    way_map_.remove_mark(product.mark_id());
    if (const auto controller = product.controller())
        controller->finish();
}

void Farm::start_day() {
    combo_count_ = 0;
    // Today gets the current length before it grows for the next day. With a length of 60, an
    // increment of 10 and a maximum of 75, the days last 60, 70, 75 and 75. From here on
    // day_length_ already holds tomorrow's value.
    time_left_ = day_length_;
    day_length_ = std::min(day_length_ + inc_time_, max_time_);
    bugs_.clear();
    bug_arriver_.hurry_next_group();
    // The mark ids are the keys of these maps, so the marks have to come off the way map before
    // the maps are cleared.
    for (const auto& [mark, item] : dropped_quest_items_)
        way_map_.remove_mark(mark);
    for (const auto& [mark, item] : dropped_items_)
        way_map_.remove_mark(mark);
    dropped_quest_items_.clear();
    dropped_items_.clear();
    for (const auto& ridge : ridges_) {
        Vegetation* plant = ridge->vegetation();
        if (plant && plant->is_spent())
            ridge->remove_vegetation();
        else if (plant)
            plant->restart();
    }
    for (const auto& product : flying_products_)
        release_flying_product(*product);
    flying_products_.clear();
    if (well_control_)
        well_control_->fill_up();
    water_storage_.update_fill();
    product_storage_.update_fill();
    // Weather is drawn once per day: starting again without an end_day in between keeps it. Up to
    // day 4, or without a game, it is kind 0 and no random number is used; from day 5 it is 0, 1
    // or 2.
    if (!weather_chosen_) {
        weather_chosen_ = true;
        weather_kind_ = game_ && game_->day() > 4 ? platform::crt_rand() % 3 : 0;
        if (weather_time_control_)
            weather_time_control_->set_weather(weather_kind_);
    }
}

void Farm::end_day() {
    time_factor_ = 1.0f;
    inventory_.end_day();
    if (game_ && game_->helper())
        game_->helper()->clear_target();
    water_storage_.update_fill();
    product_storage_.update_fill();
    // Only power-ups with a level above 0 hear of the day's end; the owl is not among them.
    for (PowerUpObject* power_up : std::initializer_list<PowerUpObject*>{&horn_, &neptun_, &clock_, &altar_})
        if (power_up->level() > 0)
            power_up->on_day_end();
    weather_chosen_ = false;
    day_start_sound_pending_ = true;
    if (game_)
        game_->events().day_ended();
    bug_arriver_.start_next_wave();
    if (game_)
        advance_tutorial_marks(*game_);
    // Counted before the save below, so the saved game includes the day just finished.
    // make_random_bouquet compares this count with the days of its rules.
    ++days_played_;
    // Only a game that belongs to a session has somewhere to be saved.
    if (game_ && game_->session())
        game_->session()->save();
}

void Farm::advance_tutorial_marks(Game& game) const {
    // The marks are tested from the latest back to the first, so one call sets at most one. With
    // finish_quest present, three day ends in this location set end_day1, end_day2 and end_day3 in
    // turn; the opposite order would set all three at once.
    if (game.has_mark("end_day3") || game.current_place().location != "location_5")
        return;
    if (game.has_mark("end_day2"))
        game.set_mark("end_day3");
    if (game.has_mark("end_day1") && !game.has_mark("end_day2"))
        game.set_mark("end_day2");
    if (!game.has_mark("end_day1") && game.has_mark("finish_quest"))
        game.set_mark("end_day1");
}

void Farm::create_screen_controls(vexlo::Control* parent) {
    field_control_ = std::make_unique<FieldControl>(parent, this);
    show_well_control();
    weather_time_control_ = std::make_unique<WhetherTimeControl>(parent, "root/game_screen/whether_time_ctrl");
    stat_control_ = std::make_unique<ItemStatControl>(parent, game_);
    // The field control must already exist here, since its hint layer is given the rectangles of
    // both blocks to keep clear of.
    for (const vexlo::Control* block : {static_cast<vexlo::Control*>(stat_control_.get()),
                                        static_cast<vexlo::Control*>(weather_time_control_.get())}) {
        const math::Point2<int> at = block->absolute_position();
        const math::Dimensions2<int> size = block->dimensions();
        field_control_->hint_layer().listener().keep_clear_of({at.x(), at.y(), size.width(), size.height()});
    }
    weather_time_control_->set_day_length(day_length_);
    weather_time_control_->set_time(time_left_);
    weather_time_control_->set_weather(weather_kind_);
    // Plants that were already thirsty before the controls were made get their hint on the new
    // field control.
    for (const auto& ridge : ridges_)
        if (Vegetation* plant = ridge->vegetation(); plant && plant->is_thirsty())
            field_control_->show_vegetation_hint(plant);
}

void Farm::release_screen_controls() {
    stat_control_.reset();
    weather_time_control_.reset();
    // The well control is only detached, not destroyed: it belongs to the farm's equipment, and
    // has_well_control stays true without a screen.
    if (well_control_)
        well_control_->take_out_of_parent();
    field_control_.reset();
}

// The pointers lead to the farm's own members and are valid as long as the farm lives. The order
// here is the order in which they are stepped.
std::array<PowerUpObject*, 4> Farm::power_ups_after_owl() { return {&altar_, &neptun_, &horn_, &clock_}; }

} // namespace tarvo::verdel
