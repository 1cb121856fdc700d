#pragma once
// How a pest moves: wandering, seeking and eating plants, stealing, leaving.
#include <list>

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

class BugBehaviour {
public:
    BugBehaviour(Bug* bug, const math::Vector2<float>& position) : bug_(bug), position_(position), arrival_(position) {}

    void update(float dt);
    bool is_leaving() const { return finished_; }
    const math::Vector2<float>& position() const { return position_; }
    void set_position(const math::Vector2<float>& position) { position_ = position; }
    const std::list<WayMap::NodeIndex>& path() const { return path_; }
    int32_t mark() const { return mark_id_; }
    void remove_mark();
    int direction() const { return direction_; }
    bool is_attacking() const { return attacking_; }
    Ridge* target_ridge() const { return target_ridge_; }
    void set_holding(bool holding) { holding_ = holding; }
    void stop_sounds();

    friend void write_bug_behaviour(io::OStream& out, const BugBehaviour& behaviour);
    friend void read_bug_behaviour(io::IStream& in, BugBehaviour& behaviour);

private:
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
};

void write_bug_behaviour(io::OStream& out, const BugBehaviour& behaviour);
void read_bug_behaviour(io::IStream& in, BugBehaviour& behaviour);

} // namespace tarvo::verdel
