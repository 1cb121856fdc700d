#pragma once
// One step of an emitter's live particles, a block of them per vector
// instruction, and the removal of those it ends. Each lane does the float
// operations of the one-particle formula in the same order, so every road
// gives the same bits; the widest road the processor offers is taken unless
// one is named (the tests run each).
#include "tarvo/math/vector2.h"
#include "vexlo/particles/lane_marks.h"
#include "vexlo/particles/particle_lanes.h"

namespace tarvo::vexlo {

enum class MotionRoad {
    best,
    sse2,
    avx2
};

// True when the processor can run the road.
bool has_motion_road(MotionRoad road);

// The first `count` particles age by dt and gain the accelerations of dt:
// radial and tangential along the direction from `emitter` (normalized(),
// the approximate length), and gravity; then each moves by its velocity
// (once a step, not scaled by dt) and its spin, size and colour change by
// their rates times dt. Dying particles move too; the marks name the lanes
// whose age has reached their terminal age, for the caller to remove (lanes
// past `count` may be marked as well).
LaneMarks advance_particles(ParticleLanes& lanes, int count, math::Vector2<float> emitter, float dt,
                            MotionRoad road = MotionRoad::best);

// The marked particles below `count` removed: each one's slot takes the last
// live particle, which is checked in it in turn. The new count.
int remove_dying(ParticleLanes& lanes, int count, LaneMarks dying);

} // namespace tarvo::vexlo
