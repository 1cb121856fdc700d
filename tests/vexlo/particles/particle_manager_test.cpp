/*
 * Checks the particle manager, which owns a limited number of emitters, steps them at a fixed rate
 * and draws them with a shared offset. Tests spawn emitters directly from a description or, at the
 * end, through a skin path that names an image and a description file. update() cuts the time it
 * is given into steps of a hundredth of a second, and an emitter that has finished gives its slot
 * to the last one. The order of emitters can therefore change with any update or removal, so the
 * tests check slots as well as pointers.
 */
#include "vexlo/particles/particle_manager.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/particles/particle_math.h"
#include "vexlo/support/installed_skin.h"
#include "vexlo/support/particle_fixtures.h"

namespace tarvo::vexlo {
namespace {

class ParticleManagerTest : public ::testing::Test {
protected:
    ParticleManagerTest() { seed_particles(3); }

    ParticleEmitter* spawn(const ParticleDescription& d = steady_description(), float x = 0, float y = 0) {
        return manager.spawn(&image, d, x, y);
    }

    // Declared before the manager, whose emitters are given its address, so it is destroyed after
    // them.
    RecordingImage image{8, 8};
    ParticleManager manager;
};

// One particle per step shows how many steps ran.
TEST_F(ParticleManagerTest, StepsInHundredthsAndCatchesUpAtMostASecond) {
    ParticleEmitter* counter = spawn();
    // Time left over is kept: 0.035 runs 3 steps and leaves 0.005, which the next 0.005 completes
    // to a fourth. The 5 seconds are cut to one, adding 100 steps and no more.
    struct Case {
        float dt;
        int particles_after;
    } const cases[] = {{0.035f, 3}, {0.005f, 4}, {0.004f, 4}, {5.0f, 104}};
    for (const Case& c : cases) {
        manager.update(c.dt);
        EXPECT_EQ(counter->particle_count(), c.particles_after) << c.dt;
    }
}

TEST_F(ParticleManagerTest, SpawnFiresAndSetsTheBlendingAndOffset) {
    manager.set_offset(5, 6);
    ParticleDescription normal = steady_description();
    ParticleDescription additive = normal;
    // A blend of 0 in the description selects additive drawing.
    additive.blend = 0;
    ParticleEmitter* a = spawn(normal, 10, 20);
    ParticleEmitter* b = spawn(additive);
    EXPECT_FALSE(a->is_additive());
    EXPECT_TRUE(b->is_additive());
    EXPECT_EQ(a->emission_time(), ParticleEmitter::endless);
    EXPECT_EQ(a->location(), math::Vector2<float>(10, 20));

    manager.update(0.01f);
    RecordingImage target(100, 100);
    Kavo::Graphics g(&target);
    manager.draw(g);
    ASSERT_EQ(target.blits.size(), 2u);
    EXPECT_EQ(target.blits[0].draw_mode, Kavo::DRAWMODE_NORMAL);
    EXPECT_EQ(target.blits[1].draw_mode, Kavo::DRAWMODE_ADDITIVE);
    // The offset of 5 is added and half of the 8-pixel image taken off.
    EXPECT_EQ(target.blits[0].x, float(int(a->particle(0).location.x() + 5 - 4)));
    // A new offset applies to emitters that were spawned before it was set.
    manager.set_offset(0, 0);
    target.blits.clear();
    manager.draw(g);
    EXPECT_EQ(target.blits[0].x, float(int(a->particle(0).location.x() - 4)));
}

TEST_F(ParticleManagerTest, AHundredEmittersAtMost) {
    for (int i = 0; i < ParticleManager::max_emitters; ++i)
        ASSERT_NE(spawn(), nullptr);
    ParticleEmitter* first = manager.emitter(0);
    EXPECT_EQ(spawn(), nullptr);
    EXPECT_EQ(manager.count(), 100);
    // A refused spawn must not push out an emitter that is already there.
    EXPECT_EQ(manager.emitter(0), first);

    manager.remove(first);
    EXPECT_FALSE(manager.contains(first));
    EXPECT_EQ(manager.count(), 99);
    ParticleEmitter* again = spawn();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(manager.contains(again));
    manager.clear();
    EXPECT_FALSE(manager.is_active());
    EXPECT_FALSE(manager.contains(again));
}

TEST_F(ParticleManagerTest, FinishedEmittersGoAndTheLastTakesTheirSlot) {
    // It emits nothing and its lifetime is shorter than one step, so the first step finishes it.
    ParticleEmitter* a = spawn(steady_description(0, 0.005f));
    ParticleEmitter* b = spawn();
    ParticleEmitter* c = spawn();
    manager.update(0.01f);
    ASSERT_EQ(manager.count(), 2);
    EXPECT_FALSE(manager.contains(a));
    EXPECT_EQ(manager.emitter(0), c);
    EXPECT_EQ(manager.emitter(1), b);
    // The moved emitter was stepped once, in the freed slot.
    EXPECT_EQ(c->particle_count(), 1);

    // Removing by hand fills the gap in the same way: b, now the last, moves to slot 0.
    manager.remove(c);
    EXPECT_EQ(manager.emitter(0), b);
    manager.remove(c); // no longer in use: nothing
    EXPECT_EQ(manager.count(), 1);
}

TEST_F(ParticleManagerTest, LifetimesDecideWhenEmittersGo) {
    ParticleEmitter* silent = spawn(steady_description(0, 0.045f));
    ParticleEmitter* endless = spawn(steady_description(100, -1));
    ParticleDescription short_lived = steady_description(100, 0.015f);
    short_lived.life_min = short_lived.life_max = 0.5f;
    ParticleEmitter* trailing = spawn(short_lived);
    // Four steps reach 0.04, still short of the silent emitter's 0.045; the fifth passes it.
    manager.update(0.04f);
    EXPECT_TRUE(manager.contains(silent));
    EXPECT_EQ(silent->particle_count(), 0);
    manager.update(0.01f);
    EXPECT_FALSE(manager.contains(silent));
    // Stopped after its lifetime, it stays while its particles live.
    EXPECT_EQ(trailing->emission_time(), ParticleEmitter::stopped);
    EXPECT_TRUE(manager.contains(trailing));
    // One second outlasts the half second its particles live, so the stopped emitter is now empty
    // and goes.
    manager.update(1.0f);
    EXPECT_FALSE(manager.contains(trailing));
    for (int i = 0; i < 20; ++i)
        manager.update(1.0f);
    EXPECT_TRUE(manager.contains(endless));
    EXPECT_EQ(endless->emission_time(), ParticleEmitter::endless);
}

// An application whose image reader knows one particle image.
class ParticleImageApp : public Kavo::KavoAppBase {
public:
    explicit ParticleImageApp(std::string known) : known_(std::move(known)) {}
    // Answers only to the one full file name and returns a blank 4 x 4 image, so the test needs no
    // picture file on disk.
    Kavo::DDImage* GetImage(const std::string& fileName, bool commitBits, int32_t) override {
        if (fileName != known_)
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        const uint32_t bits[16] = {};
        image->SetBits(bits, 4, 4, commitBits);
        return image;
    }

private:
    std::string known_;
};

TEST(ParticleManagerSkinTest, SpawnsTheEffectOfASkinPath) {
    InstalledSkin installed(R"(<root>
      <spark path="spark.png" psi="spark.psi" position="30,40"/>
      <nothing psi="spark.psi"/>
    </root>)");
    // The trailing slash matters: the folder and the skin's "spark.png" must join to the name the
    // application below knows.
    set_data_folder(installed.dir.path() + "/");
    ParticleImageApp app(installed.dir.path() + "/spark.png");
    std::string bytes(128, '\0');
    // Eight floats, each ten times its own offset, so a field read from the wrong place shows a
    // wrong value.
    for (int offset = 32; offset <= 60; offset += 4) {
        const float stored = float(offset * 10);
        std::memcpy(&bytes[offset], &stored, 4);
    }
    bytes[4] = 50;
    bytes[2] = 2; // bit 17: normal drawing
    write_raw(installed.dir / "spark.psi", bytes);

    ParticleManager manager;
    ParticleEmitter* at_skin = manager.spawn_from_skin("root/spark");
    ASSERT_NE(at_skin, nullptr);
    EXPECT_EQ(at_skin->location(), math::Vector2<float>(30, 40));
    EXPECT_EQ(at_skin->image()->GetWidth(), 4);
    EXPECT_FALSE(at_skin->is_additive());
    const ParticleDescription& d = at_skin->description();
    EXPECT_EQ(d.emission, 50);
    const float* fields = &d.speed_min;
    // The file's values arrive divided by 100: 320 at offset 32 reads as 3.2, and 600 at offset 60
    // as 6. The members from speed_min on have to keep the file's order.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(fields[i], float((32 + 4 * i) * 10) / 100) << "offset " << 32 + 4 * i;

    // A point given by the caller takes the place of the skin's "30,40".
    ParticleEmitter* at_point = manager.spawn_from_skin("root/spark", math::Point2<int>(1, 2));
    EXPECT_EQ(at_point->location(), math::Vector2<float>(1, 2));
    EXPECT_EQ(at_point->image(), at_skin->image()); // the skin's cache keeps it
    // This element has a description but no image path, so nothing is spawned.
    EXPECT_EQ(manager.spawn_from_skin("root/nothing"), nullptr);

    const math::Vector2<float> points[] = {{5, 5}, {6, 6}};
    manager.spawn_from_skin_points("root/spark", points, 2);
    manager.spawn_from_skin_points("root/nothing", points, 2);
    // Two emitters from before plus one for each of the two points; "root/nothing" adds none.
    ASSERT_EQ(manager.count(), 4);
    EXPECT_EQ(manager.emitter(3)->location(), math::Vector2<float>(6, 6));
    // The folder is not tied to an object of this test, so it is set back to keep later tests from
    // looking here.
    set_data_folder("data/");
}

} // namespace
} // namespace tarvo::vexlo
