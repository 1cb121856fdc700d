#pragma once
// Moves a float position along a gravity path at a constant speed, as a path
// follower does, while a vertical offset grows under gravity: a thrown prize
// lands shifted down by the offset it has at the end of its flight.
#include <memory>

#include "tarvo/math/vector2.h"

namespace tarvo::vexlo {

class GravityPath;

class GravityPathFollower {
public:
    // `path` is not owned; it must outlive the follower and stay unchanged while it runs.
    explicit GravityPathFollower(const GravityPath* path);
    ~GravityPathFollower();
    GravityPathFollower(const GravityPathFollower&) = delete;
    GravityPathFollower& operator=(const GravityPathFollower&) = delete;

    // Throws as GravityPath::position on an empty path. Gravity and the
    // vertical offset and speed are kept.
    void start(bool backwards);
    void update(float dt);
    // Also sets the vertical speed from the current segment's length.
    void set_speed(float speed);
    float speed() const;
    void set_looped(bool looped);
    void set_gravity(float gravity);
    const math::Vector2<float>& position() const;
    float vertical_offset() const;
    // A follower never started counts as finished.
    bool is_finished() const;
    // As PathFollower::progress.
    float progress() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvo::vexlo
