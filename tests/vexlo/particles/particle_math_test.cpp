#include "vexlo/particles/particle_math.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace tarvo::vexlo {
namespace {

using V = math::Vector2<float>;
constexpr float half_pi = std::numbers::pi_v<float> / 2;

TEST(ParticleMathTest, RandomFollowsItsSeedAndReachesBothEnds) {
    seed_particle_random(1);
    EXPECT_FLOAT_EQ(particle_random(0, 1), 41 / 65535.0f);
    EXPECT_FLOAT_EQ(particle_random(0, 1), 51235 / 65535.0f);
    EXPECT_FLOAT_EQ(particle_random(0, 1), 6334 / 65535.0f);
    seed_particle_random(1);
    EXPECT_FLOAT_EQ(particle_random(10, 20), 10 + 41 / 65535.0f * 10);
    // The 65535 divisor makes the top raw value land exactly on b.
    bool reached_top = false;
    for (int i = 0; i < 200000 && !reached_top; ++i)
        reached_top = particle_random(0, 1) == 1.0f;
    EXPECT_TRUE(reached_top);
}

TEST(ParticleMathTest, ARunDrawsTheSameSequenceAndHandsItOn) {
    seed_particle_random(1);
    {
        ParticleRandomRun run;
        EXPECT_FLOAT_EQ(run(0, 1), 41 / 65535.0f);
        EXPECT_FLOAT_EQ(run(10, 20), 10 + 51235 / 65535.0f * 10);
    }
    EXPECT_FLOAT_EQ(particle_random(0, 1), 6334 / 65535.0f);
}

TEST(ParticleMathTest, FastInverseSqrtAndNormalising) {
    EXPECT_NEAR(fast_inverse_sqrt(4.0f), 0.49920f, 1e-5);
    EXPECT_NEAR(fast_inverse_sqrt(100.0f), 0.1f, 2e-4);
    const V unit = normalized({3, 4});
    EXPECT_NEAR(unit.x(), 0.6f, 2e-3); // the approximation is good to about 0.2 %
    EXPECT_NEAR(unit.y(), 0.8f, 2e-3);
    EXPECT_EQ(normalized({0, 0}), V(0, 0));
}

TEST(ParticleMathTest, AnglesAndRotation) {
    EXPECT_FLOAT_EQ(vector_angle(V(0, 1)), half_pi);
    EXPECT_FLOAT_EQ(vector_angle(V(0, 0)), 0);
    EXPECT_NEAR(vector_angle(V(1, 0), V(0, 1)), half_pi, 1e-6);
    // Normalised by the approximation, (1.11, 0) has a length a little over 1;
    // the angle to itself is still 0, not the arc cosine's NaN.
    EXPECT_FLOAT_EQ(vector_angle(V(1.11f, 0), V(1.11f, 0)), 0);

    V v(1, 0);
    rotate_vector(v, half_pi);
    EXPECT_NEAR(v.x(), 0, 1e-6);
    EXPECT_NEAR(v.y(), 1, 1e-6);
}

TEST(ParticleMathTest, BoundingBox) {
    BoundingBox box;
    box.extend(5, 5);
    EXPECT_FALSE(box.empty);
    EXPECT_FALSE(box.contains(5, 5)); // the maximum is exclusive
    box.extend(1, 8);
    box.extend(9, 2);
    EXPECT_EQ(box.min_x, 1);
    EXPECT_EQ(box.min_y, 2);
    EXPECT_EQ(box.max_x, 9);
    EXPECT_EQ(box.max_y, 8);
    EXPECT_TRUE(box.contains(1, 2));
    EXPECT_FALSE(box.contains(9, 5));

    struct Case {
        BoundingBox other;
        bool intersects;
    };
    const Case cases[] = {
        {{8, 7, 12, 12, false}, true},   // overlapping corner
        {{9, 2, 12, 8, false}, false},   // touching the right edge
        {{3, 3, 4, 4, false}, true},     // inside
        {{-5, -5, 0, 20, false}, false}, // left of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.intersects(c.other), c.intersects) << c.other.min_x << "," << c.other.min_y;
        EXPECT_EQ(c.other.intersects(box), c.intersects);
    }
}

} // namespace
} // namespace tarvo::vexlo
