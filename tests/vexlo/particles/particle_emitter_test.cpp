/*
 * Checks one particle emitter: when it emits, how many particles it makes, how they move and die,
 * and how they are drawn. A test builds a description, fires the emitter at a point and calls
 * step() with a time in seconds; a step first ages and moves the live particles and then adds new
 * ones, which stay at age 0 until the next step. Velocities are in pixels per step, while
 * accelerations are scaled by the step's time. At most 500 particles live at once. Drawing goes to
 * an image that records each blit, so position, color and mode can be read back.
 */
#include "vexlo/particles/particle_emitter.h"

#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/particles/particle_math.h"
#include "vexlo/support/particle_fixtures.h"

namespace tarvo::vexlo {
namespace {

class ParticleEmitterTest : public ::testing::Test {
protected:
    // A fixed seed makes the random choices repeat from run to run, which the counting checks
    // below need.
    ParticleEmitterTest() { seed_particles(7); }

    ParticleEmitter& fired(const ParticleDescription& description, float x = 0, float y = 0) {
        // The emitters are held by pointer, so the returned reference stays valid when a later
        // call makes the vector grow.
        ParticleEmitter& emitter = *made.emplace_back(std::make_unique<ParticleEmitter>(&image, description));
        emitter.fire_at(x, y);
        return emitter;
    }

    // Declared before the emitters, which are given its address, so it is destroyed after them.
    RecordingImage image{16, 16};
    std::vector<std::unique_ptr<ParticleEmitter>> made;
};

TEST_F(ParticleEmitterTest, StartsStoppedAndFiresTimedOrEndless) {
    ParticleEmitter emitter(&image, steady_description(100, 0.5f));
    EXPECT_EQ(emitter.emission_time(), ParticleEmitter::stopped);
    // A step before firing must neither emit nor start the clock.
    emitter.step(0.01f);
    EXPECT_EQ(emitter.particle_count(), 0);
    emitter.fire_at(3, 4);
    EXPECT_EQ(emitter.emission_time(), 0);
    emitter.step(0.25f);
    EXPECT_FLOAT_EQ(emitter.emission_time(), 0.25f);
    // The second quarter second reaches the lifetime of 0.5, and the emitter stops by itself.
    emitter.step(0.25f);
    EXPECT_EQ(emitter.emission_time(), ParticleEmitter::stopped);

    ParticleEmitter endless(&image, steady_description(100, -1));
    endless.fire_at(0, 0);
    for (int i = 0; i < 50; ++i)
        endless.step(0.1f);
    EXPECT_EQ(endless.emission_time(), ParticleEmitter::endless);
    // 50 steps of 0.1 seconds at 100 a second come to 500, which is also the most an emitter
    // holds.
    EXPECT_EQ(endless.particle_count(), 500);
}

TEST_F(ParticleEmitterTest, EmissionCarriesItsFractionButNotTheParticlesOverTheLimit) {
    ParticleEmitter emitter(&image, steady_description(250));
    emitter.fire_at(0, 0);
    emitter.step(0.01f); // 2.5
    EXPECT_EQ(emitter.particle_count(), 2);
    emitter.step(0.01f); // 0.5 carried + 2.5
    EXPECT_EQ(emitter.particle_count(), 5);

    // Only 495 of these 1000 find room. The rest are dropped, not carried over as a fraction is.
    emitter.description().emission = 100000; // 1000 a step
    emitter.step(0.01f);
    EXPECT_EQ(emitter.particle_count(), 500);
    emitter.description().emission = 100;
    emitter.step(0.01f);
    EXPECT_EQ(emitter.particle_count(), 500);
    // With true the live particles are removed as well, which makes room for the check that
    // follows.
    emitter.stop(true);
    EXPECT_EQ(emitter.particle_count(), 0);
    emitter.start();
    emitter.step(0.01f);
    EXPECT_EQ(emitter.particle_count(), 1); // none of the missed ones made up

    ParticleEmitter silent(&image, steady_description(0));
    silent.fire_at(0, 0);
    silent.step(1.0f);
    EXPECT_EQ(silent.particle_count(), 0);
}

// A dying particle's slot takes the last live one, which is still moved once
// in this step; the dead one does not move.
TEST_F(ParticleEmitterTest, ADyingParticleIsReplacedByTheLast) {
    ParticleDescription d = steady_description(100);
    // Longer than one step of 0.01 but shorter than two, so a particle dies on its second step
    // after birth.
    d.life_min = d.life_max = 0.015f;
    d.speed_min = d.speed_max = 1;
    ParticleEmitter emitter(&image, d);
    emitter.fire_at(50, 50);
    emitter.step(0.01f); // A born
    emitter.step(0.01f); // A moves, B born
    ASSERT_EQ(emitter.particle_count(), 2);
    // A copy, not a reference: the next step moves this particle to slot 0 and puts a newborn in
    // slot 1.
    const Particle b = emitter.particle(1);
    emitter.step(0.01f); // A dies, B ages and moves in slot 0, C born
    ASSERT_EQ(emitter.particle_count(), 2);
    const Particle& moved = emitter.particle(0);
    EXPECT_FLOAT_EQ(moved.age, 0.01f);
    // Exactly one velocity is added. Skipping the slot after the swap would add none, and visiting
    // it twice would add two.
    EXPECT_FLOAT_EQ(moved.location.x(), b.location.x() + b.velocity.x());
    EXPECT_FLOAT_EQ(moved.location.y(), b.location.y() + b.velocity.y());
    EXPECT_EQ(emitter.particle(1).age, 0);
}

TEST_F(ParticleEmitterTest, NewParticlesFollowTheDescription) {
    ParticleDescription d = steady_description(1000);
    d.direction = 0; // up
    d.speed_min = d.speed_max = 2;
    d.life_min = 1;
    d.life_max = 2;
    d.size_start = 1;
    d.size_end = 3;
    // The starting size may go up to half of the way from 1 to 3, hence the range 1 to 2 below.
    d.size_variation = 0.5f;
    d.color_start = {0, 0.5f, 1, 1};
    d.color_end = {1, 0.5f, 0, 0};
    ParticleEmitter& emitter = fired(d, 100, 200);
    emitter.step(0.01f);
    ASSERT_EQ(emitter.particle_count(), 10);
    for (int i = 0; i < 10; ++i) {
        const Particle& p = emitter.particle(i);
        EXPECT_NEAR(p.location.x(), 100, 2);
        EXPECT_NEAR(p.location.y(), 200, 2);
        EXPECT_NEAR(p.velocity.x(), 0, 1e-5);
        // y grows downwards, so a speed of 2 straight up is -2.
        EXPECT_FLOAT_EQ(p.velocity.y(), -2);
        EXPECT_GE(p.terminal_age, 1);
        EXPECT_LE(p.terminal_age, 2);
        EXPECT_GE(p.size, 1);
        EXPECT_LE(p.size, 2);
        // The change per second is fitted to each particle's own life and starting size, so size 3
        // and alpha 0 are reached just as it dies.
        EXPECT_NEAR(p.size + p.size_delta * p.terminal_age, 3, 1e-5);
        EXPECT_NEAR(p.color.alpha + p.color_delta.alpha * p.terminal_age, 0, 1e-5);
        EXPECT_FLOAT_EQ(p.color.green, 0.5f);
    }
}

TEST_F(ParticleEmitterTest, RadialAndTangentialAccelerationsAndGravity) {
    ParticleDescription d = steady_description(100);
    d.radial_min = d.radial_max = 10;
    d.tangential_min = d.tangential_max = 20;
    d.gravity_min = d.gravity_max = 5;
    ParticleEmitter& emitter = fired(d);
    emitter.step(0.01f);
    ASSERT_EQ(emitter.particle_count(), 1);
    const Particle born = emitter.particle(0);
    // Without new particles, slot 0 is the only one and still holds the particle copied above.
    emitter.description().emission = 0;
    emitter.step(0.5f);
    const Particle& p = emitter.particle(0);
    // The emitter is at the origin, so the particle's location is also its direction from the
    // emitter. For a direction of (1, 0) the half second gives a velocity of 10 * 0.5 = 5 in x and
    // 20 * 0.5 + 5 * 0.5 = 12.5 in y.
    const math::Vector2<float> u = normalized(born.location);
    EXPECT_FLOAT_EQ(p.velocity.x(), (u.x() * 10 + -u.y() * 20) * 0.5f);
    EXPECT_FLOAT_EQ(p.velocity.y(), (u.y() * 10 + u.x() * 20) * 0.5f + 5 * 0.5f);
    // The location takes the whole new velocity, not half of it, although the step lasted 0.5
    // seconds.
    EXPECT_FLOAT_EQ(p.location.x(), born.location.x() + p.velocity.x());
}

TEST_F(ParticleEmitterTest, MovingSpreadsNewParticlesOrCarriesTheLiveOnes) {
    ParticleDescription d = steady_description(20000); // 200 a step
    ParticleEmitter& emitter = fired(d);
    emitter.step(0.01f);
    emitter.description().emission = 0;
    // With true the live particles are shifted by the same 100 pixels as the emitter.
    emitter.move_to(100, 0, true);
    const ParticleEmitter& e = emitter;
    for (int i = 0; i < e.particle_count(); ++i)
        EXPECT_NEAR(e.particle(i).location.x(), 100, 2);

    emitter.description().emission = 20000;
    emitter.stop(true);
    emitter.start();
    // Moved while running and without carrying, so the next step spreads its 200 particles over
    // the way from 100 to 200.
    emitter.move_to(200, 0, false);
    emitter.step(0.01f);
    ASSERT_EQ(emitter.particle_count(), 200);
    int near_old = 0, near_new = 0;
    for (int i = 0; i < e.particle_count(); ++i) {
        const float x = e.particle(i).location.x();
        EXPECT_GE(x, 98);
        EXPECT_LE(x, 202);
        near_old += x < 125;
        near_new += x > 175;
    }
    // About a quarter of the 200, some 50, is expected in each end section. The bound of 20 leaves
    // room for chance but fails if the particles gather at one end.
    EXPECT_GT(near_old, 20);
    EXPECT_GT(near_new, 20);

    // A stopped emitter jumps: the first step after its start emits at the new place only.
    emitter.stop(true);
    emitter.move_to(0, 0, false);
    emitter.start();
    emitter.step(0.01f);
    for (int i = 0; i < e.particle_count(); ++i)
        EXPECT_NEAR(e.particle(i).location.x(), 0, 2);
}

TEST_F(ParticleEmitterTest, RelativeDirectionFollowsTheMotion) {
    ParticleDescription d = steady_description(100);
    d.relative = 1;
    d.speed_min = d.speed_max = 1;
    ParticleEmitter& emitter = fired(d);
    emitter.move_to(10, 0, false); // moving right: previous minus location points left
    emitter.step(0.01f);
    const Particle& p = emitter.particle(0);
    // Up, turned by the angle of (-10, 0) plus a quarter turn: a trail behind the motion.
    EXPECT_NEAR(p.velocity.x(), -1, 1e-5);
    EXPECT_NEAR(p.velocity.y(), 0, 1e-5);
}

TEST_F(ParticleEmitterTest, DrawsNormallyOrAdditivelyAndRestoresTheContext) {
    RecordingImage target(200, 200);
    Kavo::Graphics g(&target);
    g.SetColor(Kavo::Color(1, 2, 3, 4));
    ParticleDescription d = steady_description(100);
    d.spin_start = d.spin_end = 2;
    d.color_start = d.color_end = {1, 0.5f, 0, 0.25f};
    ParticleEmitter& emitter = fired(d, 50, 60);
    emitter.step(0.01f);
    emitter.step(0.01f);
    emitter.set_draw_offset(10, 20);

    // An additive emitter changes a normal context to additive, and a plain one changes an
    // additive context to normal. Multiply is kept even by an additive emitter.
    struct Case {
        bool additive;
        int mode_before;
        int mode_drawn;
    } const cases[] = {
        {false, Kavo::DRAWMODE_NORMAL, Kavo::DRAWMODE_NORMAL},
        {true, Kavo::DRAWMODE_NORMAL, Kavo::DRAWMODE_ADDITIVE},
        {false, Kavo::DRAWMODE_ADDITIVE, Kavo::DRAWMODE_NORMAL},
        {true, Kavo::DRAWMODE_MULTIPLY, Kavo::DRAWMODE_MULTIPLY},
    };
    for (const Case& c : cases) {
        target.blits.clear();
        emitter.set_additive(c.additive);
        g.SetDrawMode(c.mode_before);
        g.SetColorizeImages(true);
        emitter.draw(g);
        ASSERT_EQ(target.blits.size(), 2u);
        EXPECT_EQ(target.blits[0].draw_mode, c.mode_drawn);
        EXPECT_EQ(g.GetDrawMode(), c.mode_before);
        // Draw mode and color come back as they were, but colorizing is left off even though it
        // was on before the draw.
        EXPECT_FALSE(g.GetColorizeImages());
        EXPECT_EQ(g.GetColor(), Kavo::Color(1, 2, 3, 4));
    }

    const Particle& p = emitter.particle(0);
    const RecordedBlit& blit = target.blits[0];
    EXPECT_EQ(blit.kind, RecordedBlit::rotated);
    // Channels are scaled by 255 and cut, not rounded: 127.5 becomes 127 and 63.75 becomes 63.
    EXPECT_EQ(blit.color, Kavo::Color(255, 127, 0, 63));
    // Software drawing places the top left corner: location plus draw offset less half of the
    // 16-pixel image, cut to a whole pixel.
    EXPECT_EQ(blit.x, float(int(p.location.x() + 10 - 8)));
    EXPECT_EQ(blit.y, float(int(p.location.y() + 20 - 8)));
    EXPECT_EQ(blit.center_x, 8);
    // The first particle has aged by one step since its birth, so it has turned by 2 * 0.01.
    EXPECT_FLOAT_EQ(float(blit.angle), 2 * 0.01f);
}

// A description file may hold any bits: nothing is converted out of range.
TEST_F(ParticleEmitterTest, AbsurdValuesStayHarmless) {
    ParticleDescription d = steady_description(std::numeric_limits<int32_t>::max());
    d.speed_min = d.speed_max = 1e30f;
    d.color_start.red = d.color_end.red = std::numeric_limits<float>::quiet_NaN();
    d.color_start.alpha = d.color_end.alpha = 7;
    ParticleEmitter& emitter = fired(d, 5, 5);
    // Even a step this long only gives birth here, so at the first draw the particles are still
    // near (5, 5) despite their speed.
    emitter.step(1000.0f);
    EXPECT_EQ(emitter.particle_count(), 500);
    RecordingImage target(50, 50);
    Kavo::Graphics g(&target);
    emitter.draw(g);
    ASSERT_EQ(target.blits.size(), 500u);
    // A red that is not a number becomes 0, and an alpha of 7 is limited to 255.
    EXPECT_EQ(target.blits[0].color, Kavo::Color(0, 255, 255, 255));
    emitter.step(0.01f);
    emitter.step(0.01f); // far beyond any pixel now
    target.blits.clear();
    emitter.draw(g);
    EXPECT_TRUE(target.blits.empty());
}

// Software drawing ignores the size; the 3D path scales by it.
TEST_F(ParticleEmitterTest, OnlyThe3DPathScalesBySize) {
    ParticleDescription d = steady_description(100);
    d.size_start = d.size_end = 3;
    ParticleEmitter& emitter = fired(d, 40, 40);
    emitter.step(0.01f);
    RecordingImage target(100, 100);
    Kavo::Graphics g(&target);
    emitter.draw(g);
    ASSERT_EQ(target.blits.size(), 1u);
    EXPECT_EQ(target.blits[0].kind, RecordedBlit::rotated);

    // draw() is not handed the application; that one exists with 3D switched on is enough to
    // change the path.
    Kavo::KavoAppBase app;
    app.mDDInterface = std::make_unique<Kavo::DDInterface>(&app);
    app.mDDInterface->Set3D(true);
    target.blits.clear();
    emitter.draw(g);
    ASSERT_EQ(target.blits.size(), 1u);
    const RecordedBlit& blit = target.blits[0];
    EXPECT_EQ(blit.kind, RecordedBlit::matrix);
    EXPECT_FLOAT_EQ(blit.transform.m00, 3);
    EXPECT_FLOAT_EQ(blit.transform.m11, 3);
    // The 3D path passes the particle's location itself, without taking off half the image or
    // cutting to whole pixels.
    EXPECT_FLOAT_EQ(blit.x, emitter.particle(0).location.x());
}

} // namespace
} // namespace tarvo::vexlo
