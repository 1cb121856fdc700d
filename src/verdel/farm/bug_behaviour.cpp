/*
 * Steps a pest along the way map and through its attack on a plant. An update settles the target
 * first, unless the pest is fleeing, and then attacks, finishes, wanders or walks. Choosing a
 * ridge or wandering fills path_ and target_point_; walk uses up the path from the front and, on
 * reaching a ridge, turns on attacking_, which the next update acts on. Robbing or killing the
 * plant drops the target, so the choice begins again or the pest flees. The pest's own mark comes
 * off the way map before paths are searched, and update_mark places it from path_ or position_.
 */
#include "verdel/farm/bug_behaviour.h"

#include <cmath>

#include "platform/crt_random.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/direction.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t behaviour_version = 4;
constexpr const char* attack_sound = "data/sounds/bug_attack";
constexpr int wander_tries = 20;
// Wander targets keep out of the leftmost columns when the map has more.
constexpr int wander_left_margin = 8;

math::Point2<int> as_point(const WayMap::NodeIndex& cell) { return {cell.column, cell.row}; }

// Rounds a coordinate from zero upwards to the nearest pixel: 12.4 becomes 12 and 12.5 becomes 13.
int whole_pixel(float value) { return static_cast<int>(value + 0.5f); }

void write_vector(io::OStream& out, const math::Vector2<float>& v) {
    out.write_float(v.x());
    out.write_float(v.y());
}

void read_vector(io::IStream& in, math::Vector2<float>& v) {
    in.read_float(v.x());
    in.read_float(v.y());
}

} // namespace

// The mark is placed through the pest's farm and with its obstacle radius, so the pest must
// already have both when this runs.
BugBehaviour::BugBehaviour(Bug* bug, const math::Vector2<float>& position)
    : bug_(bug), position_(position), arrival_(position) {
    update_mark();
}

BugBehaviour::~BugBehaviour() {
    remove_mark();
    stop_attack_sound();
}

WayMap& BugBehaviour::way_map() const { return bug_->farm()->way_map(); }

WayMap::NodeIndex BugBehaviour::own_cell() const {
    return way_map().cell_at(static_cast<int>(position_.x()), static_cast<int>(position_.y()));
}

// A code of direction_count or above names no direction, and the old facing stays.
void BugBehaviour::face(const math::Point2<int>& from, const math::Point2<int>& to) {
    const int code = direction_code(from, to);
    if (code < direction_count)
        direction_ = code;
}

// Compares the cell of the standing point with the cell of the ridge's centre, so target_point_
// and target_ridge_ must both be set before the call.
void BugBehaviour::face_ridge() {
    const WayMap& map = way_map();
    const math::Point2<int>& centre = target_ridge_->position();
    face(as_point(map.cell_at(target_point_.x(), target_point_.y())), as_point(map.cell_at(centre.x(), centre.y())));
}

// The farm is tested because the destructor comes here too, possibly for a pest without one. Since
// the id is kept, a later update_mark asks the way map to remove the same id again.
void BugBehaviour::remove_mark() {
    if (mark_id_ != -1 && bug_ && bug_->farm())
        way_map().remove_mark(mark_id_);
}

void BugBehaviour::stop_attack_sound() {
    if (attack_sound_id_ != -1)
        vexlo::stop_sound(attack_sound_id_);
}

// The id is reset here, unlike in stop_attack_sound, because attack starts the sound when it finds
// the id at -1.
void BugBehaviour::pause_attack_sound() {
    if (attack_sound_id_ == -1)
        return;
    vexlo::stop_sound(attack_sound_id_);
    attack_sound_id_ = -1;
}

// While a path remains the mark lies on the next corner and not under the pest, so it has to be
// placed again whenever path_ or position_ changes.
void BugBehaviour::update_mark() {
    remove_mark();
    WayMap& map = way_map();
    const math::Point2<int> at = path_.empty() ? math::Point2<int>(whole_pixel(position_.x()), whole_pixel(position_.y()))
                                               : map.cell_position(path_.front().column, path_.front().row);
    mark_id_ = map.add_mark(at, bug_->obst_radius());
}

// Letting go resumes an attack when the pest has already arrived, that is with an empty path and a
// plant still on its ridge. This is needed because walk does not start the attack of a pest that
// arrives while held.
void BugBehaviour::set_holding(bool holding) {
    holding_ = holding;
    attacking_ = !holding && path_.empty() && target_ridge_ && target_ridge_->vegetation();
}

// A pest that came for a product loses its target when the plant no longer bears it. If the farm
// has none of that product left, the answer is false, so that the pest can settle for eating
// another plant.
bool BugBehaviour::target_lost() const {
    const std::string& wanted = bug_->stolen_product();
    if (wanted.empty() || !bug_->farm()->has_product_kind(wanted))
        return false;
    const Vegetation* plant = target_ridge_ ? target_ridge_->vegetation() : nullptr;
    return !plant || !plant->products().has_product(wanted);
}

void BugBehaviour::update(float dt) {
    if (finished_)
        return;
    if (!fleeing_) {
        // The target is tested on each step, since the plant can vanish or lose its product while
        // the pest is still walking to it.
        if (!target_ridge_ || !target_ridge_->vegetation() || target_lost()) {
            attacking_ = false;
            if (plant_seeking_enabled_)
                choose_target_ridge();
        }
        if (attacking_) {
            attack(dt);
            return;
        }
        if (attack_sound_id_ != -1) {
            vexlo::stop_sound(attack_sound_id_);
            attack_sound_id_ = -1;
        }
    }
    // An empty path means the pest has arrived or never set out. Without a target it finishes if
    // leaving is enabled; otherwise it looks for somewhere to wander, and walking starts with the
    // next update.
    if (path_.empty()) {
        if (!target_ridge_ && leaving_enabled_)
            finished_ = true;
        else if (wandering_enabled_)
            wander();
        return;
    }
    walk(dt);
}

void BugBehaviour::attack(float dt) {
    if (attack_sound_id_ == -1)
        attack_sound_id_ = vexlo::play_sound(attack_sound, true);
    Vegetation* plant = target_ridge_ ? target_ridge_->vegetation() : nullptr;
    if (!plant || !plant->can_attack()) {
        attacking_ = false;
        return;
    }
    const std::string& wanted = bug_->stolen_product();
    // Robbing takes one step and empties all the plant's products, whereas eating wears the plant
    // down over many steps.
    if (!wanted.empty() && plant->products().has_product(wanted)) {
        plant->products().clear();
        fleeing_ = true;
        carries_product_ = true;
    } else {
        // Damage is scaled by the step: an attack of 10 with dt 0.02 takes 0.2. The target is kept
        // until the plant dies.
        plant->hit(float(bug_->attack()) * dt);
        if (!plant->is_dead())
            return;
    }
    target_ridge_ = nullptr;
    attacking_ = false;
}

// Spends one step's distance along the path, which must not be empty. With speed 60, time factor 1
// and dt 0.5 the budget is 30 pixels; if the next corners lie 20 pixels apart, the first is
// reached and the remaining 10 lead halfway to the second.
void BugBehaviour::walk(float dt) {
    WayMap& map = way_map();
    // The pest's own mark is off while the next cells are tested for being free. Each way out of
    // this method places it again.
    remove_mark();
    float budget = float(bug_->speed()) * bug_->farm()->time_factor() * dt;
    const auto offset_to_next = [&] {
        const math::Point2<int> corner = map.cell_position(path_.front().column, path_.front().row);
        return math::Vector2<float>(float(corner.x()) - position_.x(), float(corner.y()) - position_.y());
    };
    math::Vector2<float> v = offset_to_next();
    float dist = std::sqrt(v.x() * v.x() + v.y() * v.y());
    // A budget that exactly equals the distance ends on the corner without removing it from the
    // path; a later step with some budget takes it off at distance 0.
    while (budget > dist) {
        budget -= dist;
        const WayMap::NodeIndex reached = path_.front();
        const math::Point2<int> corner = map.cell_position(reached.column, reached.row);
        position_ = {float(corner.x()), float(corner.y())};
        path_.pop_front();
        if (path_.empty()) {
            position_ = {float(target_point_.x()), float(target_point_.y())};
            update_mark();
            if (target_ridge_ && !holding_) {
                attacking_ = true;
                face_ridge();
            }
            return;
        }
        face(as_point(reached), as_point(path_.front()));
        // The way was found earlier and the next cell may have been taken since. Path and target
        // are both dropped at the corner just reached, so the next update decides afresh from
        // there.
        if (!map.is_free(path_.front().column, path_.front().row)) {
            path_.clear();
            target_ridge_ = nullptr;
            update_mark();
            return;
        }
        v = offset_to_next();
        dist = std::sqrt(v.x() * v.x() + v.y() * v.y());
    }
    // Standing on the corner already (no budget, no distance) moves nothing.
    if (dist > 0)
        position_ = {position_.x() + v.x() * budget / dist, position_.y() + v.y() * budget / dist};
    update_mark();
}

// target_point_ is changed before the path search, so it means something to the caller only when
// the result is true. The mark follows the path because it lies on its first cell.
bool BugBehaviour::try_stand_cell(const WayMap::NodeIndex& start, const WayMap::NodeIndex& cell) {
    WayMap& map = way_map();
    if (!map.is_free(cell.column, cell.row))
        return false;
    target_point_ = map.cell_position(cell.column, cell.row);
    if (!find_path(path_, map, start, cell))
        return false;
    update_mark();
    return true;
}

// Leaves the ridge's centre cell in four straight runs, rising rows first, then falling rows,
// rising columns and falling columns. The first cell that is free and reachable wins, so that
// order is also the order of preference.
bool BugBehaviour::search_around_target(const WayMap::NodeIndex& start) {
    const WayMap& map = way_map();
    const math::Point2<int>& centre = target_ridge_->position();
    const int half_width = target_ridge_->size().width() / 2;
    const int half_height = target_ridge_->size().height() / 2;
    const WayMap::NodeIndex centre_cell = map.cell_at(centre.x(), centre.y());
    const auto inside = [&](const WayMap::NodeIndex& c) {
        return c.column >= 0 && c.column < map.columns() && c.row >= 0 && c.row < map.rows();
    };
    // Each run tries a cell, then tests whether it was still within the
    // ridge's edge, so the first cell beyond the edge is tried too. Cells off
    // the grid are never free, so a run ends there.
    struct Run {
        int dc, dr;
    };
    for (const Run run : {Run{0, 1}, Run{0, -1}, Run{1, 0}, Run{-1, 0}}) {
        WayMap::NodeIndex cell = centre_cell;
        bool within = true;
        while (within) {
            cell.column += run.dc;
            cell.row += run.dr;
            if (!inside(cell))
                break;
            if (try_stand_cell(start, cell))
                return true;
            const math::Point2<int> corner = map.cell_position(cell.column, cell.row);
            // The one pixel of slack lets a cell just past the edge count as within. With the
            // centre at 100 and a half height of 20, a cell at 121 keeps the run going, while one
            // at 122 is tried and then ends it.
            if (run.dr > 0)
                within = corner.y() - 1 <= centre.y() + half_height;
            else if (run.dr < 0)
                within = corner.y() + 1 >= centre.y() - half_height;
            else if (run.dc > 0)
                within = corner.x() - 1 <= centre.x() + half_width;
            else
                within = corner.x() + 1 >= centre.x() - half_width;
        }
    }
    return false;
}

// Ridges bearing the wanted product go before all others, even if their plants cannot be attacked;
// without any, a random attackable plant is taken. One ridge is tried per call, and if no place
// beside it can be reached the target is cleared for a later call to choose again.
void BugBehaviour::choose_target_ridge() {
    const std::string& wanted_product = bug_->stolen_product();
    candidates_.clear();
    wanted_.clear();
    for (const std::shared_ptr<Ridge>& ridge : bug_->farm()->ridges()) {
        const Vegetation* plant = ridge->vegetation();
        if (!plant)
            continue;
        if (plant->can_attack())
            candidates_.push_back(ridge.get());
        if (!wanted_product.empty() && plant->products().has_product(wanted_product))
            wanted_.push_back(ridge.get());
    }
    const std::vector<Ridge*>& choice = wanted_.empty() ? candidates_ : wanted_;
    if (choice.empty())
        return;
    target_ridge_ = choice[size_t(platform::crt_rand()) % choice.size()];
    const WayMap::NodeIndex start = own_cell();
    remove_mark();
    if (search_around_target(start))
        return;
    target_ridge_ = nullptr;
    update_mark();
}

void BugBehaviour::wander() {
    WayMap& map = way_map();
    remove_mark();
    const WayMap::NodeIndex start = own_cell();
    const int columns = map.columns();
    const int rows = map.rows();
    if (columns <= 0 || rows <= 0)
        return;
    const bool keep_margin = columns > wander_left_margin;
    for (int attempt = 0; attempt < wander_tries; ++attempt) {
        // With 30 columns the remainder runs from 0 to 21, which gives columns 8 to 29.
        const int column = keep_margin ? platform::crt_rand() % (columns - wander_left_margin) + wander_left_margin
                                       : platform::crt_rand() % columns;
        const WayMap::NodeIndex cell{column, platform::crt_rand() % rows};
        if (map.is_free(cell.column, cell.row) && find_path(path_, map, start, cell)) {
            target_point_ = map.cell_position(cell.column, cell.row);
            update_mark();
            return;
        }
    }
}

// Uses the ordinary choice to find a place, then jumps there instead of walking the path.
// attacking_ is not turned on here; set_holding(false) does that, as the path is empty and the
// plant is there.
bool BugBehaviour::appear_at_target() {
    choose_target_ridge();
    if (!target_ridge_ || !target_ridge_->vegetation() || !target_ridge_->vegetation()->can_attack())
        return false;
    remove_mark();
    position_ = {float(target_point_.x()), float(target_point_.y())};
    path_.clear();
    update_mark();
    face_ridge();
    return true;
}

// Path, target, facing and attack state are not written. A restored pest that is neither fleeing
// nor finished seeks a target again on its first update, if seeking is enabled.
void write_bug_behaviour(io::OStream& out, const BugBehaviour& behaviour) {
    out.write_int32(behaviour_version);
    write_vector(out, behaviour.position_);
    out.write_int32(behaviour.mark_id_);
    out.write_bool(behaviour.holding_);
    write_vector(out, behaviour.arrival_);
    out.write_bool(behaviour.fleeing_);
    out.write_bool(behaviour.carries_product_);
    out.write_bool(behaviour.wandering_enabled_);
    out.write_bool(behaviour.plant_seeking_enabled_);
    out.write_bool(behaviour.finished_);
    out.write_bool(behaviour.leaving_enabled_);
}

void read_bug_behaviour(io::IStream& in, BugBehaviour& behaviour) {
    int32_t version = 0;
    if (!in.read_int32(version))
        return;
    read_vector(in, behaviour.position_);
    in.read_int32(behaviour.mark_id_);
    // Fields that an older record lacks keep the values the object already has, such as wandering
    // and seeking enabled by default.
    if (version >= 1)
        in.read_bool(behaviour.holding_);
    if (version >= 2) {
        read_vector(in, behaviour.arrival_);
        in.read_bool(behaviour.fleeing_);
        in.read_bool(behaviour.carries_product_);
    }
    if (version >= 3) {
        in.read_bool(behaviour.wandering_enabled_);
        in.read_bool(behaviour.plant_seeking_enabled_);
    }
    if (version >= 4) {
        in.read_bool(behaviour.finished_);
        in.read_bool(behaviour.leaving_enabled_);
    }
}

} // namespace tarvo::verdel
