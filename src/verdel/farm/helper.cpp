/*
 * Runs the farm's helper: it follows a path of way-map cells, gets hungry, and holds a mark on the
 * map where it stands or is heading. step drives this in order: the target controller updates,
 * move walks the target's path, animate advances the picture, and then hunger is counted down. A
 * hunger time of exactly 0 is a request for a refill, which feed sets and the next step carries
 * out. The farm pointer is set by enter_farm and dropped by leave_farm, and the mark only makes
 * sense between the two.
 */
#include "verdel/farm/helper.h"

#include <cmath>

#include "kavo/graphics/graphics.h"
#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/farm.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr const char* helper_kind = "helper";
constexpr const char* click_sound = "data/sounds/helper_click";
constexpr const char* whistle_sound = "data/sounds/whistle_to_helper";
constexpr uint64_t whistle_pause_ms = 1000;
constexpr uint64_t hurry_pause_ms = 15000;
constexpr uint64_t hurried_ms = 5000;
// Hunger lasts ten times as long on the casual difficulty.
constexpr float casual_hunger_k = 10.0f;

math::Vector2<float> cell_point(const WayMap& map, const WayMap::NodeIndex& cell) {
    const math::Point2<int> point = map.cell_position(cell.column, cell.row);
    return {float(point.x()), float(point.y())};
}

} // namespace

Helper::Helper() {
    holder_ = std::make_shared<vexlo::VexloPropertyHolder>("root/common/helper", true);
    load_animations();
    bind_parameters();
}

// A helper sent away (the quest's "disable_helper") leaves no mark blocking the field.
Helper::~Helper() { remove_mark(); }

void Helper::bind_parameters() {
    vexlo::VexloPropertyHolder& p = *holder_;
    p.int_value("speed", 100, properties::make_int_updater(speed_));
    p.int_value("radius", 25, properties::make_int_updater(radius_));
    p.float_value("attack", 1.0f, properties::make_float_updater(attack_));
    p.float_value("attack_period", 0.5f, properties::make_float_updater(attack_period_));
    p.float_value("attack_range", 75.0f, properties::make_float_updater(attack_range_));
    p.float_value("start_skill_prob", 0.1f, properties::make_float_updater(start_skill_prob_));
    p.float_value("per_level_skill_prob", 0.1f, properties::make_float_updater(per_level_skill_prob_));
    p.offset_value("icon_offset", {3, -47}, properties::make_vector2_updater(icon_offset_));
    p.int_value("click_radius", 25, properties::make_int_updater(click_radius_));
    p.int_value("hunger_min", 25, properties::make_int_updater(hunger_min_));
    p.int_value("hunger_max", 70, properties::make_int_updater(hunger_max_));
}

// feed leaves the hunger time at 0, so the first step on the farm rolls a new one and reports
// helper_fed.
void Helper::enter_farm(Farm* farm) {
    farm_ = farm;
    feed();
    at_home_ = false;
    exhausted_ = false;
    place_on_farm();
}

// Needs farm_ to be set. With no free cell the helper keeps its old position and its mark is not
// renewed. animate(0) advances no time but brings the picture to the new position.
void Helper::place_on_farm() {
    WayMap::NodeIndex free_cell;
    if (!random_free_cell(farm_->way_map(), free_cell))
        return;
    position_ = cell_point(farm_->way_map(), free_cell);
    update_mark();
    animate(0);
}

// farm_ is cleared last because remove_mark reaches the way map through it.
void Helper::leave_farm() {
    remove_mark();
    clear_target();
    farm_ = nullptr;
}

void Helper::step(float dt) {
    if (at_home_ || !farm_)
        return;
    if (attack_cooldown_ > 0)
        attack_cooldown_ -= dt;
    target_controller_.update(dt);
    // The target is read after the controller's update, which may have changed it.
    if (const HelperTarget* target = target_controller_.target(); target && !target->path().empty())
        move(dt);
    animate(dt);
    Game* game = farm_->game();
    // feed stores a literal 0, so comparing the float for equality is reliable here.
    if (hunger_time_ == 0) {
        refill_hunger();
        if (game)
            game->events().helper_fed(this);
    }
    if (exhausted_)
        return;
    hunger_time_ -= dt;
    if (hunger_time_ <= 0) {
        exhausted_ = true;
        clear_target();
        hunger_time_ = 0;
        remove_mark();
    } else if (!hunger_warned_ && hunger_time_ < full_hunger_time_ / 2) {
        // Sent once per refill, when less than half is left: out of 40, once it drops below 20.
        // refill_hunger rearms it, and until then can_hurry refuses.
        hunger_warned_ = true;
        if (game)
            game->events().helper_hungry(this);
    }
}

// Without the difficulty table (tools, tests) the game's own difficulty counts.
void Helper::refill_hunger() {
    hunger_warned_ = false;
    const int lo = int(float(hunger_min_) + 0.5f);
    const int hi = int(float(hunger_max_) + 0.5f);
    // With bounds 25 and 70 and a fraction of 0.4 this is 0.4 * 45 + 25 = 43, which difficulty 0
    // raises to 430.
    hunger_time_ = properties::random_fraction() * float(hi - lo) + float(lo);
    const DifficultyTable* table = difficulty_table();
    // The table takes precedence over the game. With neither, the difficulty is 0 and the casual
    // factor applies.
    const int difficulty = table ? table->difficulty() : farm_ && farm_->game() ? farm_->game()->difficulty() : 0;
    if (difficulty == 0)
        hunger_time_ *= casual_hunger_k;
    // Stored after the scaling, so that the half-way warning in step measures against the same
    // total.
    full_hunger_time_ = hunger_time_;
}

bool Helper::can_whistle() const { return whistle_clock_.time_ms() > whistle_pause_ms; }

// Does not check can_whistle itself. An exhausted helper still plays the sound and starts the
// pause, but its target is not restarted.
void Helper::whistle() {
    whistle_clock_.restart();
    vexlo::play_sound(whistle_sound);
    if (!exhausted_)
        target_controller_.restart();
}

bool Helper::can_hurry() const {
    return !hunger_warned_ && hurry_clock_.time_ms() > hurry_pause_ms && !exhausted_;
}

// Two clocks start together: hurry_clock_ spaces out the calls that can_hurry allows,
// hurried_clock_ times the boost. With a boost of 5 seconds and a pause of 15, at least 10 seconds
// pass unboosted in between.
void Helper::hurry() {
    hurry_clock_.restart();
    vexlo::play_sound(click_sound);
    hurried_clock_.restart();
}

bool Helper::is_hurried() const { return hurried_clock_.time_ms() < hurried_ms; }

void Helper::feed() {
    vexlo::play_sound(click_sound);
    hunger_time_ = 0;
}

float Helper::attack() const { return is_hurried() ? attack_ * 2 : attack_; }

// A code out of range keeps the previous direction, so direction_ is not set to something that
// cannot index a direction.
void Helper::set_direction(int code) {
    if (code >= 0 && code < direction_count)
        direction_ = code;
}

WayMap::NodeIndex Helper::cell() const {
    const math::Point2<int> at = round_to_point(position_);
    return farm_ ? farm_->way_map().cell_at(at.x(), at.y()) : WayMap::NodeIndex{};
}

// An id of -1 stands for no mark, which makes repeated calls harmless.
void Helper::remove_mark() {
    if (farm_ && mark_id_ != -1)
        farm_->way_map().remove_mark(mark_id_);
    mark_id_ = -1;
}

void Helper::update_mark() {
    if (!farm_)
        return;
    // The old mark goes first, so the helper holds one at a time. While walking, the mark lies on
    // the next cell of the path rather than under the helper, claiming that cell ahead of arrival.
    remove_mark();
    WayMap& map = farm_->way_map();
    const HelperTarget* target = target_controller_.target();
    const math::Point2<int> point = target && !target->path().empty()
                                        ? map.cell_position(target->path().front().column, target->path().front().row)
                                        : round_to_point(position_);
    mark_id_ = map.add_mark(point, radius_);
}

void Helper::move(float dt) {
    HelperTarget* target = target_controller_.target();
    if (at_home_ || !farm_ || !target || target->path().empty())
        return;
    std::list<WayMap::NodeIndex>& path = target->path();
    const WayMap& map = farm_->way_map();
    // Taken now because the path is popped below and is empty on arrival.
    const math::Vector2<float> end = cell_point(map, path.back());
    // The helper's own mark lies on the path ahead, so it comes off before is_free is asked, or
    // the helper could block itself. Each way out below puts it back with update_mark.
    remove_mark();
    // Hurrying adds a flat 0.5 to the factor: at speed 100, factor 1 and dt 0.1 the helper covers
    // 15 instead of 10.
    const float factor = target->speed_factor() + (is_hurried() ? 0.5f : 0.0f);
    float distance = float(speed_) * factor * dt;
    math::Vector2<float> step = math::Vector2<float>::between_float(position_, cell_point(map, path.front()));
    float length = std::sqrt(step.x() * step.x() + step.y() * step.y());
    // One call may pass several cells. With points 10 apart and a distance of 25, it passes two
    // and goes 5 towards the third.
    while (distance > length) {
        distance -= length;
        // Copied, since pop_front destroys the element.
        const WayMap::NodeIndex reached = path.front();
        position_ = cell_point(map, reached);
        path.pop_front();
        if (path.empty()) {
            position_ = end;
            update_mark();
            return;
        }
        const WayMap::NodeIndex next = path.front();
        set_direction(direction_code({reached.column, reached.row}, {next.column, next.row}));
        // The next cell may have been taken since the path was found. The helper then stops on the
        // cell just reached, and the emptied path switches it to the standing animations.
        if (!map.is_free(next.column, next.row)) {
            path.clear();
            update_mark();
            return;
        }
        step = math::Vector2<float>::between_float(position_, cell_point(map, next));
        length = std::sqrt(step.x() * step.x() + step.y() * step.y());
    }
    // A length of 0 means it already stands on the point, and dividing by it must be avoided.
    if (length > 0) {
        const float k = distance / length;
        position_ = {position_.x() + step.x() * k, position_.y() + step.y() * k};
    }
    update_mark();
}

const Helper::AnimationSet& Helper::current_animations() const {
    const HelperTarget* target = target_controller_.target();
    return target && !target->path().empty() ? move_animations_ : stand_animations_;
}

void Helper::animate(float dt) {
    if (at_home_)
        return;
    const AnimationSet& set = current_animations();
    if (size_t(direction_) >= set.size())
        return;
    // Only the spot for the current direction advances. Spots are placed by their top left corner,
    // so half the size is taken off to centre the picture on the position.
    vexlo::AnimationSpot& spot = *set[size_t(direction_)];
    spot.update(dt);
    const math::Dimensions2<int> size = spot.dimensions();
    spot.set_precise_position({position_.x() - float(size.width() / 2), position_.y() - float(size.height() / 2)});
}

void Helper::load_animation_set(const std::string& name, AnimationSet& set) {
    const std::string folder =
        vexlo::VexloPropertyHolder(std::string("root/bugs/") + helper_kind, true).value("folder", helper_kind);
    // The reference points into the map, which makes an empty entry on first use; filling it lets
    // a later load of the same name reuse the selecter.
    std::shared_ptr<BugAnimationSelecter>& selecter = animation_selecters_[name];
    if (!selecter)
        selecter = std::make_shared<BugAnimationSelecter>(name);
    const AnimationSettings& settings = selecter->settings(helper_kind);
    make_direction_spots(selecter->animations(helper_kind, folder), settings, settings.play_time, set);
    for (const auto& spot : set) {
        const math::Dimensions2<int> size = spot->dimensions();
        spot->set_precise_position(
            {position_.x() - float(size.width() / 2), position_.y() - float(size.height() / 2)});
    }
}

void Helper::load_animations() {
    load_animation_set("move", move_animations_);
    load_animation_set("stand", stand_animations_);
}

void Helper::draw(Kavo::Graphics& g) {
    if (at_home_)
        return;
    const AnimationSet& set = current_animations();
    if (size_t(direction_) < set.size())
        set[size_t(direction_)]->draw(&g);
    const HelperTarget* target = target_controller_.target();
    // Drawn after the helper's own picture so that it lies on top; without a target or an icon
    // nothing is added.
    if (Kavo::Image* icon = target ? target->icon() : nullptr) {
        const math::Point2<int> at = shifted(round_to_point(position_), icon_offset_);
        g.DrawImage(icon, at.x(), at.y());
    }
}

} // namespace tarvo::verdel
