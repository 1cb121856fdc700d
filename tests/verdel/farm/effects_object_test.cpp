// Flying effects (the kind's particles, the flight, the trail each kind
// thins out, the particle picture) and heart rows (the share of each heart,
// the shrunken last heart, centring, translucent drawing).
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/support/recording_image.h"
#include "support/raw_file.h"
#include "vexlo/particles/particle_emitter.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/heart_progress.h"
#include "verdel/support/farm_items_fixture.h"

using tarvo::math::Vector2;
using tarvo::verdel::EffectsObject;
using tarvo::verdel::HeartProgress;

namespace {

// Effect kinds with particles "data/spark.png" (start size 10, end size 4,
// gravity up to 2) in the skin, and one kind without.
struct Effects : FarmItemsFixture {
    // The skin description is written before create_skin reads it. The particle file and the
    // picture sizes only have to be there before the first effect is made, which happens in the
    // tests.
    Effects() {
        write_raw("skin.xml", R"(<root><effects>
              <product><particles path="spark.png" psi="spark.psi"/></product>
              <water><particles path="spark.png" psi="spark.psi"/></water>
              <prizes><particles path="spark.png" psi="spark.psi"/></prizes>
              <other><particles path="spark.png" psi="spark.psi"/></other>
              <bare><particles psi="spark.psi"/></bare>
            </effects></root>)");
        tarvo::vexlo::create_skin();
        std::filesystem::create_directories("data");
        std::string bytes(128, '\0');
        // Copies the four bytes of a float to the given offset; memcpy avoids any demand on
        // alignment.
        const auto put = [&bytes](size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); };
        put(44, 200.0f); // gravity maximum, stored in hundredths
        put(64, 10.0f);  // start size
        put(68, 4.0f);   // end size
        write_raw("data/spark.psi", bytes);
        app.image_files["data/spark.png"] = {4, 4};
        // 6 x 6 against the 4 x 4 of the kind's own picture, so the width tells which of the two
        // an emitter uses.
        app.image_files["data/parts/rose"] = {6, 6};
    }
    void effect(const std::string& kind, const std::string& key, const std::string& value) {
        managers.set_common("root/effects/" + kind, key, value);
    }
};

// Without a particle picture there is no emitter, so updating and drawing have to cope with a null
// one. The time still runs: 1 - 0.25 = 0.75 left.
TEST_F(Effects, AKindWithoutParticlesOnlyCountsItsTime) {
    EffectsObject bare("bare");
    EXPECT_EQ(bare.emitter(), nullptr);
    EXPECT_EQ(bare.time(), 0.0f);
    // The kind's properties were created with their defaults.
    EXPECT_NE(managers.common().find_properties("root/effects/bare")->own_property("time"), nullptr);
    EXPECT_NE(managers.common().find_properties("root/effects/bare")->own_property("part_path"), nullptr);

    effect("bare", "time", "1");
    EXPECT_EQ(bare.time(), 1.0f) << "bound: the property's change reaches the effect";
    bare.set_path({0, 0}, {10, 10});
    bare.update(0.25f);
    EXPECT_FLOAT_EQ(bare.remaining(), 0.75f);
    KavoTest::RecordingImage screen(800, 600);
    Kavo::Graphics g(&screen);
    bare.draw(g);
    EXPECT_TRUE(screen.mCalls.empty());
}

// With the default time of 0 the first update lands at the end of the path and still counts its
// 0.1 s, which gives 0 - 0.1 = -0.1 remaining. Later updates find the flight over and leave the
// count and the place alone.
TEST_F(Effects, AnEffectOfTimeZeroJumpsToTheEndAndThenOnlyAnimates) {
    EffectsObject flight("product");
    ASSERT_NE(flight.emitter(), nullptr);
    flight.set_path({100, 500}, {700, 300});
    EXPECT_EQ(flight.draw_priority(), 910) << "the lower end, 500, plus 410";
    EXPECT_EQ(flight.emitter()->location(), Vector2<float>(100, 500)) << "fired at the start";

    flight.update(0.1f);
    EXPECT_EQ(flight.emitter()->location(), Vector2<float>(700, 300));
    EXPECT_FLOAT_EQ(flight.elapsed(), 0.1f);
    EXPECT_FLOAT_EQ(flight.remaining(), -0.1f);

    flight.update(0.1f);
    EXPECT_FLOAT_EQ(flight.elapsed(), 0.1f) << "the flight is over";
    EXPECT_FLOAT_EQ(flight.remaining(), -0.1f);
    EXPECT_EQ(flight.emitter()->location(), Vector2<float>(700, 300));

    EffectsObject rising("product");
    rising.set_path({100, 300.9f}, {700, 200});
    // 300.9 is the lower end on the screen; it is cut to 300 before 410 is added.
    EXPECT_EQ(rising.draw_priority(), 710) << "the start, truncated";
}

// After 0.25 of 1 second the share left is 0.75. The product's sizes are multiplied by it, 10 to
// 7.5 and 4 to 3. The prizes come out 0.4 above that, at 7.9 and 3.4. Water keeps its sizes and
// gets 0.75 itself as the gravity maximum, not 2 x 0.75 = 1.5. The remaining kind stays as its
// file says.
TEST_F(Effects, EachKindThinsItsTrailByTheTimeLeft) {
    struct Case {
        const char* kind;
        float size_start, size_end, gravity_max;
    };
    const Case cases[] = {
        {"product", 7.5f, 3.0f, 2.0f},
        {"prizes", 7.9f, 3.4f, 2.0f},
        {"water", 10.0f, 4.0f, 0.75f},
        {"other", 10.0f, 4.0f, 2.0f},
    };
    for (const Case& c : cases) {
        effect(c.kind, "time", "1.0");
        EffectsObject flight(c.kind);
        ASSERT_NE(flight.emitter(), nullptr) << c.kind;
        flight.set_path({0, 0}, {400, 0});
        flight.update(0.25f);
        const tarvo::vexlo::ParticleDescription& d = flight.emitter()->description();
        EXPECT_FLOAT_EQ(d.size_start, c.size_start) << c.kind;
        EXPECT_FLOAT_EQ(d.size_end, c.size_end) << c.kind;
        EXPECT_FLOAT_EQ(d.gravity_max, c.gravity_max) << c.kind;
        // The position is not checked exactly, just that the emitter has left the start.
        EXPECT_GT(flight.emitter()->location().x(), 0.0f) << c.kind << ": on its way";
    }
}

TEST_F(Effects, AParticlePictureReplacesTheKindsOwnUnlessItIsMissing) {
    // The picture's name is appended to this path as it stands, so the closing slash is needed:
    // "data/parts/" and "rose" give "data/parts/rose".
    effect("product", "part_path", "data/parts/");
    EffectsObject flight("product");
    tarvo::vexlo::ParticleEmitter* own = flight.emitter();
    ASSERT_NE(own, nullptr);

    flight.set_particle_image("tulip");
    // A failed lookup must leave the kind's emitter in use, which the unchanged pointer shows.
    EXPECT_EQ(flight.emitter(), own) << "no picture data/parts/tulip";

    flight.set_particle_image("rose");
    // The old emitter is not destroyed by the change: its pointer is still read below, after the
    // new one has taken over.
    ASSERT_NE(flight.emitter(), own);
    EXPECT_EQ(flight.emitter()->image()->GetWidth(), 6);
    EXPECT_FLOAT_EQ(flight.emitter()->description().size_start, 10.0f) << "the kind's description";

    // Only the new emitter follows the flight.
    flight.set_path({0, 0}, {50, 60});
    EXPECT_EQ(flight.emitter()->location(), Vector2<float>(0, 0));
    EXPECT_EQ(own->location(), Vector2<float>(0, 0));
    // The time is the default 0, so one update takes the flight to its end whatever the step.
    flight.update(0.5f);
    EXPECT_EQ(own->location(), Vector2<float>(0, 0));
    EXPECT_EQ(flight.emitter()->location(), Vector2<float>(50, 60));
}

// A heart picture of 10 x 8 named by the row's "image".
struct Hearts : GameFixture {
    static constexpr const char* path = "root/progresses/attack_bug";
    // Declared before the context, which takes its address: members are built in this order.
    KavoTest::RecordingImage screen{800, 600};
    Kavo::Graphics g{&screen};

    Hearts() { app.image_files["heart.png"] = {10, 8}; }
    // The rows read their properties from the language manager, unlike the effects above, which
    // use the common one.
    void set(const std::string& key, const std::string& value) {
        InMemoryPropertyManagers::set(managers.language(), path, key, value);
    }
    std::vector<std::string> drawn(HeartProgress& row) {
        // The recorded calls are cleared first, so the list returned belongs to this one drawing.
        screen.mCalls.clear();
        row.draw(g);
        return screen.mCalls;
    }
};

TEST_F(Hearts, TheRowSharesTheMaximumOutAndShrinksTheLastHeart) {
    set("max_hearts", "5");
    set("image", "heart.png");
    HeartProgress row(path);
    ASSERT_NE(row.image(), nullptr);
    row.set_position({100, 50});
    struct Case {
        float max, value;
        std::vector<std::string> calls;
    };
    const std::string whole = " (0,0,10,8) #ffffffff";
    // In the first case 3 units on 5 hearts would be 0.6 a heart, but a heart stands for at least
    // 1. 2.5 units take three places of 10 pixels, so the row starts at 100 - 15 = 85. The last
    // heart is half size, 5 x 4, and sits in the middle of its place: 105 + 2 and 50 + 2. With 3
    // of 3 the row counts four places and starts at 100 - 20 = 80. With 10 units on 5 hearts 5
    // units are again 2.5 hearts.
    const Case cases[] = {
        // One unit per heart; the half heart is centred in the third place.
        {3, 2.5f, {"Blt 85,50" + whole, "Blt 95,50" + whole, "StretchBlt (107,52,5,4) (0,0,10,8) clip(0,0,800,600) #ffffffff"}},
        // Three whole hearts, the last by the stretched road, centred as for four.
        {3, 3, {"Blt 80,50" + whole, "Blt 90,50" + whole, "StretchBlt (100,50,10,8) (0,0,10,8) clip(0,0,800,600) #ffffffff"}},
        // Two units per heart.
        {10, 5, {"Blt 85,50" + whole, "Blt 95,50" + whole, "StretchBlt (107,52,5,4) (0,0,10,8) clip(0,0,800,600) #ffffffff"}},
        {3, 0, {}},
        {3, -1, {}},
    };
    // The same row takes every case, so nothing of an earlier value may linger; 0 and negative
    // values draw no heart.
    for (const Case& c : cases) {
        row.set_max(c.max);
        row.set_value(c.value);
        EXPECT_EQ(drawn(row), c.calls) << "max " << c.max << ", value " << c.value;
    }
}

// The properties are changed one at a time under a living row, so each drawing tests one reason
// for staying empty. A count of 0 or below must be caught before the maximum is divided by it.
TEST_F(Hearts, NoPictureOrNoHeartsDrawNothing) {
    set("max_hearts", "0");
    HeartProgress row(path);
    row.set_position({100, 50});
    row.set_max(10);
    row.set_value(4);
    EXPECT_TRUE(drawn(row).empty()) << "no picture";
    set("image", "heart.png");
    EXPECT_TRUE(drawn(row).empty()) << "no hearts: nothing to share the maximum out on";
    set("max_hearts", "-2");
    EXPECT_TRUE(drawn(row).empty());
    set("max_hearts", "4");
    EXPECT_EQ(drawn(row).size(), 2u) << "bound: 2.5 units per heart, a whole one and 1.5 of the next";
}

TEST_F(Hearts, ATranslucentRowGoesStraightOntoTheTargetAtTheTranslation) {
    set("max_hearts", "5");
    set("image", "heart.png");
    set("center_offset", "4; -2");
    // One unit per heart and 1.5 units take two places, so the row starts at 100 - 10 = 90, moved
    // by the offset to 94 and from 50 to 48.
    HeartProgress row(path);
    row.set_position({100, 50});
    row.set_max(3);
    row.set_value(1.5f);
    // The fractions show where the cut is made: 94 + 3.7 = 97.7 gives 97 and 48 + 2.2 = 50.2 gives
    // 50. The half heart stands at 104 + 2 = 106, and 106 + 3.7 gives 109.
    g.mTransX = 3.7f;
    g.mTransY = 2.2f;

    // Above 1 the alpha is held at 1, and the row takes the opaque road through the context.
    row.set_alpha(1.7f);
    EXPECT_EQ(row.alpha(), 1.0f);
    EXPECT_EQ(drawn(row), (std::vector<std::string>{
                              "Blt 97,50 (0,0,10,8) #ffffffff",
                              "StretchBlt (109,52,5,4) (0,0,10,8) clip(0,0,800,600) #ffffffff",
                          }))
        << "through the context: translation and clip are its own";

    // Negative values are held at 0.
    row.set_alpha(-0.2f);
    EXPECT_EQ(row.alpha(), 0.0f);
    row.set_alpha(0.5f);
    // The places have to match those of the opaque row to the pixel, so a fading row does not
    // jump; only the colour's alpha changes, 0.5 becoming 0x80.
    EXPECT_EQ(drawn(row), (std::vector<std::string>{
                              "Blt 97,50 (0,0,10,8) #80ffffff",
                              "StretchBlt (109,52,5,4) (0,0,10,8) clip(0,0,800,600) #80ffffff",
                          }));
}

// A translucent row by the window's edge, drawn into a part of the frame: each heart keeps inside the
// context's clip, as the opaque ones do through the context.
TEST_F(Hearts, ATranslucentRowStaysInsideTheContextsClip) {
    set("max_hearts", "5");
    set("image", "heart.png");
    HeartProgress row(path);
    // Two places of 10 pixels around x = 3 start at -7. The first heart loses those 7 columns: it
    // is drawn at 0 from source column 7, 3 pixels wide. The half heart at 3 + 2 = 5 fits as it
    // is.
    row.set_position({3, 50});
    row.set_max(3);
    row.set_value(1.5f);
    row.set_alpha(0.5f);
    // Smaller than the 800 x 600 screen, so the clip handed to the stretched call shows whether
    // the context's own was used.
    g.ClipRect(Kavo::Rect(0, 0, 400, 300));
    EXPECT_EQ(drawn(row), (std::vector<std::string>{
                              "Blt 0,50 (7,0,3,8) #80ffffff",
                              "StretchBlt (5,52,5,4) (0,0,10,8) clip(0,0,400,300) #80ffffff",
                          }));
}

} // namespace
