/*
 * Steps live particles a vector block at a time, then closes the gaps left by those that died.
 * advance_particles picks the four-lane or eight-lane loop, both built on advance_block, and
 * returns marks for remove_dying, which must see the lanes unchanged in between. Blocks are
 * processed whole, so the arrays must reach to the end of the last block.
 */
#include "vexlo/particles/particle_motion.h"

#include <immintrin.h>

#include <cstdint>

#include "kavo/graphics/cpu_features.h"

namespace tarvo::vexlo {

namespace {

// Lanes that may be read from the float arrays directly.
using Floats4 = float __attribute__((vector_size(16), may_alias));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Floats8 = float __attribute__((vector_size(32), may_alias));
using Ints8 = int32_t __attribute__((vector_size(32)));

// The particles from `first` on, as many as Floats holds; `first` is a whole
// number of blocks, so the lanes are aligned.
template <class Floats, class Ints>
[[gnu::always_inline]] inline void advance_block(ParticleLanes& l, int first, float ex, float ey, float dt) {
    const auto lanes = [first](ParticleLanes::Field& field) -> Floats& {
        return *reinterpret_cast<Floats*>(field.data() + first);
    };
    lanes(l.age) += dt;

    // normalized(between_float(emitter, location)): fast_inverse_sqrt of the squared length.
    const Floats dx = lanes(l.location_x) - ex;
    const Floats dy = lanes(l.location_y) - ey;
    const Floats squared = dx * dx + dy * dy;
    // The casts keep the bits and convert no values. For a particle exactly on the emitter the
    // estimate stays finite, so dx and dy of 0 give a zero direction and only gravity accelerates
    // it.
    const Floats estimate = reinterpret_cast<Floats>(0x5F3759DF - (reinterpret_cast<Ints>(squared) >> 1));
    const Floats scale = estimate * (1.5f - squared * 0.4999f * estimate * estimate);
    const Floats ux = dx * scale;
    const Floats uy = dy * scale;

    // The tangent is (-uy, ux).
    const Floats radial = lanes(l.radial);
    const Floats tangential = lanes(l.tangential);
    Floats vx = lanes(l.velocity_x);
    Floats vy = lanes(l.velocity_y);
    // Right of the emitter the direction is (1, 0): radial 10 and tangential 20 with dt 0.1 add
    // about 1 to vx and 2 to vy.
    vx += (ux * radial - uy * tangential) * dt;
    vy += (uy * radial + ux * tangential) * dt;
    vy += lanes(l.gravity) * dt;
    lanes(l.velocity_x) = vx;
    lanes(l.velocity_y) = vy;
    // Once per step, not scaled by dt: the apparent speed follows the owner's step length.
    lanes(l.location_x) += vx;
    lanes(l.location_y) += vy;

    lanes(l.spin) += lanes(l.spin_delta) * dt;
    lanes(l.size) += lanes(l.size_delta) * dt;
    lanes(l.red) += lanes(l.red_delta) * dt;
    lanes(l.green) += lanes(l.green_delta) * dt;
    lanes(l.blue) += lanes(l.blue_delta) * dt;
    lanes(l.alpha) += lanes(l.alpha_delta) * dt;
}

void advance_sse2(ParticleLanes& l, int count, float ex, float ey, float dt, LaneMarks& dying) {
    for (int first = 0; first < count; first += 4) {
        advance_block<Floats4, Ints4>(l, first, ex, ey, dt);
        // The age already includes dt, and an age equal to the terminal age counts as dead.
        const __m128 dead = _mm_cmpge_ps(_mm_load_ps(&l.age[first]), _mm_load_ps(&l.terminal_age[first]));
        dying.set_block(first, uint32_t(_mm_movemask_ps(dead)));
    }
}

// Only this loop is compiled for AVX2, so it must not run on other processors. A count of 10
// touches lanes 0 to 15.
__attribute__((target("avx2"))) void advance_avx2(ParticleLanes& l, int count, float ex, float ey, float dt,
                                                  LaneMarks& dying) {
    for (int first = 0; first < count; first += 8) {
        advance_block<Floats8, Ints8>(l, first, ex, ey, dt);
        const __m256 dead =
            _mm256_cmp_ps(_mm256_load_ps(&l.age[first]), _mm256_load_ps(&l.terminal_age[first]), _CMP_GE_OQ);
        dying.set_block(first, uint32_t(_mm256_movemask_ps(dead)));
    }
}

} // namespace

bool has_motion_road(MotionRoad road) { return road != MotionRoad::avx2 || Kavo::CpuHasAvx2(); }

LaneMarks advance_particles(ParticleLanes& lanes, int count, math::Vector2<float> emitter, float dt, MotionRoad road) {
    LaneMarks dying;
    // A named avx2 is taken without asking the processor; a caller naming it checks
    // has_motion_road first.
    const bool wide = road == MotionRoad::avx2 || (road == MotionRoad::best && Kavo::CpuHasAvx2());
    (wide ? advance_avx2 : advance_sse2)(lanes, count, emitter.x(), emitter.y(), dt, dying);
    return dying;
}

int remove_dying(ParticleLanes& lanes, int count, LaneMarks dying) {
    // With 1 and 4 marked of 5, slot 1 takes particle 4 and its mark, then particle 3, and 3
    // remain. Survivors may change order.
    for (int i = dying.next(0); i < count; i = dying.next(i)) {
        --count;
        lanes.set(i, lanes.get(count));
        dying.assign(i, dying.test(count));
    }
    return count;
}

} // namespace tarvo::vexlo
