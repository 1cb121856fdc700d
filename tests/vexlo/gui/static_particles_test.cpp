/*
 * Drives a particle field with a clock the tests move by hand and images that record their blits,
 * so particle counts follow exactly from the elapsed time. Time reaches the field either through
 * update or, with self-update on, through drawing.
 */
#include "vexlo/gui/static_particles.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/support/particle_fixtures.h"

namespace tarvo::vexlo {
namespace {

class StaticParticlesTest : public ::testing::Test {
protected:
    // The clock is declared before the scope that installs it, and the target before the graphics
    // that draws on it, because members are built in this order and destroyed in reverse.
    platform::ManualClock clock{1000000000};
    platform::ScopedClock installed{clock};
    RecordingImage image{8, 8};
    RecordingImage target{100, 100};
    Kavo::Graphics g{&target};
};

TEST_F(StaticParticlesTest, IsAMouseTransparentChild) {
    Control parent;
    StaticParticles field(parent);
    EXPECT_EQ(field.parent(), &parent);
    EXPECT_EQ(field.impl()->mWidgetFlagsMod.mRemoveFlags, Kavo::WIDGET_FLAG_ALLOW_MOUSE);
    EXPECT_EQ(field.impl()->mWidgetFlagsMod.mAddFlags, 0);
}

TEST_F(StaticParticlesTest, SpawnsUpdatesAndClears) {
    StaticParticles field;
    ParticleEmitter* effect = field.spawn_effect(&image, steady_description(), 10, 10);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(field.has_effect(effect));
    field.update(0.05f);
    // The steady effect yields one particle every 10 ms, so 0.05 s gives 5.
    EXPECT_EQ(effect->particle_count(), 5);
    field.on_draw(g);
    EXPECT_EQ(target.blits.size(), 5u);
    // Drawing alone advances nothing while self-update is off.
    clock.advance_ms(500);
    field.on_draw(g);
    EXPECT_EQ(effect->particle_count(), 5);
    field.clear();
    EXPECT_FALSE(field.has_effect(effect));
}

TEST_F(StaticParticlesTest, SelfUpdateWaitsForMoreThan5msAndCatchesUpAtMost100) {
    StaticParticles field;
    field.set_self_update(true);
    ParticleEmitter* effect = field.spawn_effect(&image, steady_description(), 0, 0);
    clock.advance_ms(3);
    field.on_draw(g);
    // 3 ms is not over the 5 ms threshold, so nothing is passed on and the stopwatch runs on.
    EXPECT_EQ(effect->particle_count(), 0);
    clock.advance_ms(247); // 250 ms since the start, the 3 ms kept
    field.on_draw(g);
    // 250 ms is cut to 100 ms, which makes 10 particles.
    EXPECT_EQ(effect->particle_count(), 10);
    clock.advance_ms(6); // the stopwatch restarted at the advance
    field.on_draw(g);
    EXPECT_EQ(effect->particle_count(), 10); // 0.006 s waits in the manager's bank
    clock.advance_ms(4);
    field.on_draw(g);
    // Only 4 ms since the last advance, so this draw passes nothing on.
    EXPECT_EQ(effect->particle_count(), 10);
    clock.advance_ms(6);
    field.on_draw(g);
    // The stopwatch now holds 4 + 6 = 10 ms. With the 6 ms banked that makes 16 ms: enough for one
    // particle, not for two.
    EXPECT_EQ(effect->particle_count(), 11);
}

} // namespace
} // namespace tarvo::vexlo
