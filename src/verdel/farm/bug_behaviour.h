#pragma once
// How a pest moves: it walks the farm's way map, seeks and eats plants,
// robs the product it came for, wanders when idle and finishes when leaving
// is enabled. It keeps a mark on the way map where it stands or walks next.
#include <cstdint>
#include <list>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/farm/way_map.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Bug;
class Ridge;
class WayMap;

class BugBehaviour {
public:
    // An empty behaviour to be read from a stream.
    explicit BugBehaviour(Bug* bug) : bug_(bug) {}
    // A new behaviour at the position, marked on the way map at once.
    BugBehaviour(Bug* bug, const math::Vector2<float>& position);
    // Removes the mark and stops the attack sound.
    ~BugBehaviour();
    BugBehaviour(const BugBehaviour&) = delete;
    BugBehaviour& operator=(const BugBehaviour&) = delete;

    void update(float dt);
    void choose_target_ridge();
    void wander();
    void update_mark();
    void mark() { update_mark(); }
    // Takes the mark off the way map; the id is kept.
    void remove_mark();
    bool target_lost() const;
    // Picks a target and stands straight beside it (moles); false without a plant to attack.
    bool appear_at_target();
    void set_holding(bool holding);
    void disable_wandering() { wandering_enabled_ = false; }
    void disable_plant_seeking() { plant_seeking_enabled_ = false; }
    void enable_leaving() { leaving_enabled_ = true; }
    // Stops the attack sound when one plays; the id is kept.
    void stop_attack_sound();
    // Stops the attack sound while the day stands still; an attack that goes on afterwards
    // starts it again.
    void pause_attack_sound();

    const math::Vector2<float>& position() const { return position_; }
    const std::list<WayMap::NodeIndex>& path() const { return path_; }
    bool path_empty() const { return path_.empty(); }
    int32_t mark_id() const { return mark_id_; }
    int direction() const { return direction_; }
    bool is_attacking() const { return attacking_; }
    bool is_holding() const { return holding_; }
    bool is_leaving() const { return finished_; }
    bool carries_product() const { return carries_product_; }
    bool is_fleeing() const { return fleeing_; }
    Ridge* target_ridge() const { return target_ridge_; }
    const math::Point2<int>& target_point() const { return target_point_; }
    const math::Vector2<float>& arrival_point() const { return arrival_; }

    friend void write_bug_behaviour(io::OStream& out, const BugBehaviour& behaviour);
    friend void read_bug_behaviour(io::IStream& in, BugBehaviour& behaviour);

private:
    WayMap& way_map() const;
    WayMap::NodeIndex own_cell() const;
    // Faces from one point to another; the same place keeps the facing.
    void face(const math::Point2<int>& from, const math::Point2<int>& to);
    void face_ridge();
    // One step of eating or robbing the target plant.
    void attack(float dt);
    void walk(float dt);
    // A free cell to stand on with a path to it from `start`.
    bool try_stand_cell(const WayMap::NodeIndex& start, const WayMap::NodeIndex& cell);
    bool search_around_target(const WayMap::NodeIndex& start);

    Bug* bug_;
    math::Vector2<float> position_;
    math::Point2<int> target_point_;
    std::list<WayMap::NodeIndex> path_;
    int32_t mark_id_ = -1;
    bool attacking_ = false;
    bool holding_ = false;
    bool finished_ = false;
    int32_t direction_ = 2;
    Ridge* target_ridge_ = nullptr;
    int32_t attack_sound_id_ = -1;
    bool wandering_enabled_ = true;
    bool plant_seeking_enabled_ = true;
    bool leaving_enabled_ = false;
    bool fleeing_ = false;
    bool carries_product_ = false;
    math::Vector2<float> arrival_;
    // Scratch of the target choice, kept so that seeking allocates nothing per step.
    std::vector<Ridge*> candidates_;
    std::vector<Ridge*> wanted_;
};

// Version 4: position, mark id, holding, arrival point, fleeing, carries
// product, wandering and seeking enabled, finished, leaving enabled.
void write_bug_behaviour(io::OStream& out, const BugBehaviour& behaviour);
void read_bug_behaviour(io::IStream& in, BugBehaviour& behaviour);

} // namespace tarvo::verdel
