#include "vexlo/particles/particle_motion.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "vexlo/particles/particle_emitter.h"
#include "vexlo/particles/particle_math.h"
#include "vexlo/support/particle_fixtures.h"

namespace tarvo::vexlo {
namespace {

// One step of one particle list as the particles are specified: each ages, a dead
// one's slot takes the last live particle, which is stepped in it, and a live one
// moves by the one-particle formula.
void step_one_by_one(std::vector<Particle>& particles, math::Vector2<float> emitter, float dt) {
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.terminal_age) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        const math::Vector2<float> u = normalized(math::Vector2<float>::between_float(emitter, p.location));
        p.velocity.x() += (u.x() * p.radial + -u.y() * p.tangential) * dt;
        p.velocity.y() += (u.y() * p.radial + u.x() * p.tangential) * dt;
        p.velocity.y() += p.gravity * dt;
        p.location.x() += p.velocity.x();
        p.location.y() += p.velocity.y();
        p.spin += p.spin_delta * dt;
        p.size += p.size_delta * dt;
        p.color.red += p.color_delta.red * dt;
        p.color.green += p.color_delta.green * dt;
        p.color.blue += p.color_delta.blue * dt;
        p.color.alpha += p.color_delta.alpha * dt;
        ++i;
    }
}

// Every road gives the one-by-one state bit for bit, slot for slot, for a busy
// emitter's particles (lives of 0.2 to 0.6 s, so some die in most steps) over
// many steps of two lengths.
TEST(ParticleMotionTest, EveryRoadStepsAsTheParticlesOneByOne) {
    seed_particles(11);
    ParticleDescription d = steady_description(1000);
    d.life_min = 0.2f;
    d.life_max = 0.6f;
    d.spread = 6.28f;
    d.speed_min = 0.5f;
    d.speed_max = 2;
    d.gravity_min = -1;
    d.gravity_max = 2;
    d.radial_min = -3;
    d.radial_max = 4;
    d.tangential_min = -2;
    d.tangential_max = 5;
    d.spin_start = 1;
    d.spin_end = 3;
    d.spin_variation = 0.5f;
    d.color_start = {1, 1, 0.5f, 1};
    d.color_end = {1, 0.5f, 0, 0};
    d.color_variation = 0.3f;
    ParticleEmitter emitter(nullptr, d);
    const math::Vector2<float> at(37.5f, -12.25f);
    emitter.fire_at(at.x(), at.y());
    for (int i = 0; i < 40; ++i)
        emitter.step(0.01f);
    std::vector<Particle> start;
    for (int i = 0; i < emitter.particle_count(); ++i)
        start.push_back(emitter.particle(i));
    ASSERT_GT(start.size(), 300u);

    for (const MotionRoad road : {MotionRoad::sse2, MotionRoad::avx2, MotionRoad::best}) {
        if (!has_motion_road(road))
            continue;
        SCOPED_TRACE(int(road));
        std::vector<Particle> expected = start;
        ParticleLanes lanes;
        for (size_t i = 0; i < start.size(); ++i)
            lanes.set(int(i), start[i]);
        int count = int(start.size());
        for (int step = 0; step < 80 && !expected.empty(); ++step) {
            const float dt = step % 3 == 0 ? 0.03f : 0.01f;
            step_one_by_one(expected, at, dt);
            count = remove_dying(lanes, count, advance_particles(lanes, count, at, dt, road));
            ASSERT_EQ(count, int(expected.size())) << "step " << step;
            for (int i = 0; i < count; ++i) {
                const Particle p = lanes.get(i);
                ASSERT_EQ(std::memcmp(&p, &expected[size_t(i)], sizeof p), 0) << "step " << step << ", slot " << i;
            }
        }
        EXPECT_TRUE(expected.empty());
    }
}

} // namespace
} // namespace tarvo::vexlo
