/*
 * Runs a PathWalk over a gravity path and adds a vertical motion beside it. The walk calls back
 * once per running update, and that callback integrates the vertical speed and offset, which never
 * alter the walk's own position.
 */
#include "vexlo/paths/gravity_path_follower.h"

#include "vexlo/paths/gravity_path.h"
#include "vexlo/paths/path_walk.h"

namespace tarvo::vexlo {

struct GravityPathFollower::State : PathWalk<GravityPath> {
    float gravity = 1;
    float vertical_offset = 0;
    float vertical_speed = 0;
};

GravityPathFollower::GravityPathFollower(const GravityPath* path) : state_(std::make_unique<State>()) {
    state_->path = path;
}

GravityPathFollower::~GravityPathFollower() = default;

void GravityPathFollower::start(bool backwards) { state_->start(backwards); }

void GravityPathFollower::update(float dt) {
    State& s = *state_;
    // Both terms grow with the time spent on the segment, not with dt.
    s.update(dt, [&s] {
        // The speed is raised first and the offset uses the new value. From rest with gravity 1,
        // two updates of 1 on one segment give speed 1 and offset 1, then speed 3 and offset 7.
        s.vertical_speed += s.gravity * s.segment_time;
        s.vertical_offset += s.segment_time * s.vertical_speed;
    });
}

void GravityPathFollower::set_speed(float speed) {
    State& s = *state_;
    s.speed = speed;
    // No 0 / 0: a follower standing still has no flight to rise over.
    const float flight_time = speed != 0 ? s.segment_length / speed : 0.0f;
    // Negative is upwards. Length 100 at speed 50 with gravity 1 is a flight of 2, giving -2.
    // Gravity is read here, so set it before the speed; before any segment has begun the length is
    // 0.
    s.vertical_speed = -(flight_time * flight_time * s.gravity / 2);
}

float GravityPathFollower::speed() const { return state_->speed; }
void GravityPathFollower::set_looped(bool looped) { state_->looped = looped; }
void GravityPathFollower::set_gravity(float gravity) { state_->gravity = gravity; }
const math::Vector2<float>& GravityPathFollower::position() const { return state_->position; }
float GravityPathFollower::vertical_offset() const { return state_->vertical_offset; }
bool GravityPathFollower::is_finished() const { return state_->finished; }
float GravityPathFollower::progress() const { return state_->progress(); }

} // namespace tarvo::vexlo
