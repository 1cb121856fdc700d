/*
 * Supplies the particle code with random numbers from one shared seed, plus vector angles,
 * rotation and a growing bounding box. A ParticleRandomRun works on its own copy of the seed and
 * stores it back when destroyed, so runs must not overlap: the last one destroyed wins.
 */
#include "vexlo/particles/particle_math.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace tarvo::vexlo {

namespace {
// One process-wide value, touched only on the main thread.
uint32_t particle_seed = 1;
} // namespace

void seed_particle_random(uint32_t seed) { particle_seed = seed != 0 ? seed : platform::tick_count(); }

float particle_random(float a, float b) { return next_particle_random(particle_seed, a, b); }

ParticleRandomRun::ParticleRandomRun() : seed_(particle_seed) {}

ParticleRandomRun::~ParticleRandomRun() { particle_seed = seed_; }

float vector_angle(const math::Vector2<float>& v) { return std::atan2(v.y(), v.x()); }

// The result is unsigned, from 0 to pi, so the order of the vectors does not matter.
float vector_angle(const math::Vector2<float>& v, const math::Vector2<float>& w) {
    const math::Vector2<float> a = normalized(v);
    const math::Vector2<float> b = normalized(w);
    // The approximate lengths can put the product a little past 1, where acos has no value.
    return std::acos(std::clamp(a.x() * b.x() + a.y() * b.y(), -1.0f, 1.0f));
}

void rotate_vector(math::Vector2<float>& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both coordinates are computed from the old vector before the assignment; (1, 0) turned by a
    // quarter becomes (0, 1).
    v = {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

void BoundingBox::extend(float x, float y) {
    if (empty) {
        min_x = max_x = x;
        min_y = max_y = y;
        empty = false;
        return;
    }
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
}

// Half-open: a box from 0 to 10 contains 0 but not 10.
bool BoundingBox::contains(float x, float y) const { return min_x <= x && x < max_x && min_y <= y && y < max_y; }

// Compares twice the distance between centres with the summed sizes, avoiding halves. Boxes 0 to
// 10 and 10 to 20 give 20 < 20, so touching edges do not intersect.
bool BoundingBox::intersects(const BoundingBox& other) const {
    return std::fabs((min_x + max_x) - (other.min_x + other.max_x)) < (max_x - min_x) + (other.max_x - other.min_x) &&
           std::fabs((min_y + max_y) - (other.min_y + other.max_y)) < (max_y - min_y) + (other.max_y - other.min_y);
}

} // namespace tarvo::vexlo
