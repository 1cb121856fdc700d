// Pests: parameters from their kind and the difficulty, auras, hits and
// death, the click-target marker, animation sets and the saved record.
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/crt_random.h"
#include "tarvo/io/istream.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game_events.h"
#include "verdel/support/pest_fixture.h"

using tarvo::verdel::Aura;
using tarvo::verdel::Bug;

namespace {

// Counts the hit events and keeps the damage of the last one. The game holds a plain pointer to
// it, so a test has to remove it before it goes out of scope.
struct HitRecorder : tarvo::verdel::GameEventsListener {
    int hits = 0;
    float last_damage = 0;
    void on_bug_hit(Bug*, float damage) override {
        ++hits;
        last_damage = damage;
    }
};

struct Pests : PestFixture {
    // The image the game's selecter holds for the animation and direction.
    Kavo::Image* image_of(const std::string& name, int direction, const std::string& kind = "beetle") {
        // The direction is used directly as an index into the set, so it has to be a real
        // direction code of 0 or more.
        return game.bug_animation_selecter(name).animations(kind, kind)[size_t(direction)];
    }
    // A pest with no current animation gives null here, so two pests without one compare as equal.
    Kavo::Image* shown_image(const Bug& bug) { return bug.current_spot() ? bug.current_spot()->image() : nullptr; }
    // The record as a string lets a test compare two pests byte by byte, or change single bytes
    // before reading it back.
    std::string bytes_of(const Bug& bug) {
        tarvo::test::MemoryOut out;
        tarvo::verdel::write_bug(out.stream, bug);
        return out.bytes();
    }
};

} // namespace

// The kind's properties are set before the pest is made, and the entry text is cleaned down to
// "beetle" before they are looked up. "key; ring" is split at the ";" with the blank dropped, and
// the radius 7.9 is cut to 7, not rounded to 8.
TEST_F(Pests, ParametersComeFromTheKindAndTheDifficulty) {
    managers.set_common("root/bugs/beetle", "items", "key; ring");
    managers.set_common("root/bugs/beetle", "obst_radius", "7.9");
    {
        auto bug = make_bug("casual-beetle#2", 100, 100); // prefix dropped, cut at "#"
        EXPECT_EQ(bug->kind(), "beetle");
        EXPECT_EQ(bug->speed(), 50);
        EXPECT_EQ(bug->attack(), 1);
        EXPECT_EQ(bug->exp(), 5);
        EXPECT_EQ(bug->obst_radius(), 7);
        EXPECT_EQ(bug->click_radius(), 25);
        EXPECT_FLOAT_EQ(bug->max_life(), 5);
        EXPECT_FLOAT_EQ(bug->life(), 5);
        EXPECT_EQ(bug->items(), (std::vector<std::string>{"key", "ring"}));
        managers.set_common("root/bugs/beetle", "speed", "80"); // bound: follows the property
        EXPECT_EQ(bug->speed(), 80);
    }
    struct Case {
        const char* factor;
        float max_life;
    };
    // The kind's life of 5 is multiplied by the difficulty's factor: 5 x 1.2 = 6. A factor of 0
    // would give a pest with no life at all, but it still gets 1.
    for (const Case c : {Case{"1.2", 6}, Case{"0", 1}}) {
        managers.set_common("root/difficult/dif_0_casual", "bug_life", c.factor);
        // The factor is set first, so that the table is built with it in place.
        tarvo::verdel::DifficultyTable table;
        tarvo::verdel::set_difficulty_table(&table);
        auto bug = make_bug("beetle", 100, 100);
        // The table is a local of this loop round, so the global pointer is cleared before the
        // table is destroyed. The pest has taken its life by then.
        tarvo::verdel::set_difficulty_table(nullptr);
        EXPECT_FLOAT_EQ(bug->max_life(), c.max_life) << c.factor;
        EXPECT_FLOAT_EQ(bug->life(), c.max_life);
    }
}

TEST_F(Pests, AuraScalesLifeExperienceSpeedAttackAndAnimationPace) {
    managers.set_common("root/bugs/beetle", "attack", "3");
    auto bug = make_bug("beetle", 100, 100);
    Aura aura;
    aura.index = 1;
    aura.life_k = 2;
    aura.speed_k = 1.5f;
    aura.attack_k = 1.5f;
    // Setting the aura refills the life along with the maximum: 5 x 2 = 10 for both. The speed
    // becomes 50 x 1.5 = 75.
    bug->set_aura(aura);
    EXPECT_EQ(bug->exp(), 10); // 5 x (1 + 2/3 + 1.5/3), cut
    EXPECT_EQ(bug->speed(), 75);
    EXPECT_EQ(bug->attack(), 5); // 4.5 rounded
    EXPECT_FLOAT_EQ(bug->max_life(), 10);
    EXPECT_FLOAT_EQ(bug->life(), 10);
    EXPECT_FLOAT_EQ(bug->animation_speed_k(), 1.5f);
    EXPECT_NEAR(bug->current_spot()->play_time(), 1.0f, 0.001f); // standing: not reloaded
    EXPECT_EQ(bug->aura().index, 1);
    // No picture for aura 1: no aura animation, the factors apply all the same.
    EXPECT_EQ(bug->current_spot()->image(), image_of("stand", 2));
}

// hit takes the damage and a factor and subtracts their product, while listeners get the bare
// damage. The second hit takes 2 x 3 = 6 from the 4 left, yet reports 2.
TEST_F(Pests, DeathHitRaisesOneEventAndNothingAfter) {
    HitRecorder recorder;
    game.events().add(&recorder);
    auto bug = make_bug("beetle", 100, 100);
    bug->hit(1, 1);
    EXPECT_FLOAT_EQ(bug->life(), 4);
    EXPECT_FALSE(bug->is_dead());
    bug->hit(2, 3); // 4 - 6: clamped to 0
    EXPECT_FLOAT_EQ(bug->life(), 0);
    EXPECT_TRUE(bug->is_dead());
    EXPECT_EQ(recorder.hits, 2);
    EXPECT_FLOAT_EQ(recorder.last_damage, 2); // without the factor
    // A dead pest ignores the hit altogether: no event, no sound, no change of life.
    bug->hit(5, 1);
    EXPECT_EQ(recorder.hits, 2);
    EXPECT_FLOAT_EQ(bug->life(), 0);
    EXPECT_EQ(sound_requests("bug_hit"), 2);
    // The recorder lives on this test's stack, so it has to be off the list before the test
    // returns.
    game.events().remove(&recorder);
}

TEST_F(Pests, HitPausesThePestUntilItsHitAnimationEndsUnlessItKeepsMoving) {
    // A hit animation that loops would have no end to wait for, so it is made to play once, for
    // half a second.
    managers.set_common("root/bugs/beetle/anims/hit", "loop", "false");
    managers.set_common("root/bugs/beetle/anims/hit", "play_time", "0.5");
    for (const bool keep_moving : {false, true}) {
        SCOPED_TRACE(keep_moving);
        // The same seed in both rounds makes the wandering repeatable, so the first step yields a
        // path each time.
        platform::crt_srand(1);
        auto bug = make_bug("beetle", 400, 300);
        bug->set_keep_moving(keep_moving);
        bug->step(0.1f); // wanders off: a path
        ASSERT_FALSE(bug->path().empty());
        bug->hit(1, 1);
        const auto before = bug->position();
        bug->step(0.1f);
        // Exactly one of the two holds: the paused pest stands where it was hit, the one that
        // keeps moving has gone on along its path.
        EXPECT_EQ(bug->position() == before, !keep_moving);
        if (keep_moving) {
            EXPECT_EQ(shown_image(*bug), image_of("move", bug->behaviour().direction()));
            continue;
        }
        EXPECT_TRUE(bug->is_hit_playing());
        EXPECT_EQ(shown_image(*bug), image_of("hit", bug->behaviour().direction()));
        // The hit animation has already played for 0.1 s. Up to six more steps bring it to 0.7 s,
        // past its 0.5 s, and the bound keeps a stuck animation from looping the test for ever.
        for (int i = 0; i < 6 && bug->is_hit_playing(); ++i)
            bug->step(0.1f);
        EXPECT_FALSE(bug->is_hit_playing());
        EXPECT_EQ(shown_image(*bug), image_of("move", bug->behaviour().direction()));
    }
}

// A pest that turns into another kind when its life runs out (a larva into a beetle) takes that
// kind's parameters and pictures.
TEST_F(Pests, ADeadPestTurnsIntoItsNextKindOnceItsChangeIsPlayed) {
    // The kind's "reincorn" property names the next kind, and the animation of the same name is
    // the change. Both the hit and the change are set to play once, since the next kind waits for
    // their end.
    managers.set_common("root/bugs/krot", "reincorn", "beetle");
    managers.set_common("root/bugs/krot/anims/reincorn", "loop", "false");
    managers.set_common("root/bugs/krot/anims/reincorn", "play_time", "0.3");
    managers.set_common("root/bugs/krot/anims/hit", "loop", "false");
    managers.set_common("root/bugs/krot/anims/hit", "play_time", "0.2");
    managers.set_common("root/bugs/beetle", "life", "7");
    auto bug = make_bug("krot", 400, 300);
    bug->hit(100, 1);
    // The hit of 0.2 s and the change of 0.3 s fit well into ten steps of 0.1 s. The loop stops at
    // the step that switches the kind, before the beetle can do much.
    for (int i = 0; i < 10 && bug->kind() == "krot"; ++i)
        bug->step(0.1f);
    EXPECT_EQ(bug->kind(), "beetle");
    // The new kind's life is taken in full, which also ends the dead state.
    EXPECT_FLOAT_EQ(bug->life(), 7);
    EXPECT_FALSE(bug->is_dead());
    const int direction = bug->behaviour().direction();
    // The beetle may already be wandering or may still stand, so either picture will do; a krot
    // picture would fail.
    EXPECT_TRUE(shown_image(*bug) == image_of("move", direction) || shown_image(*bug) == image_of("stand", direction))
        << "a beetle's picture";
}

// Each coordinate is a random number modulo 2 x click radius - 25. The radius of 25 gives modulo
// 25: 30 becomes y = 5 and 7 becomes x = 7.
TEST_F(Pests, TargetMarkerStaysInsideTheClickableSquare) {
    auto bug = make_bug("beetle", 100, 100);
    EXPECT_FALSE(bug->has_target());
    {
        platform::ForcedCrtRand rand({30, 7});
        bug->place_target();
    }
    EXPECT_TRUE(bug->has_target());
    EXPECT_EQ(bug->target_offset(), tarvo::math::Point2<int>(7, 5)); // y drawn first, modulo 25
    bug->hide_target();
    EXPECT_FALSE(bug->has_target());

    // The new radius makes the range 24 - 25 = -1, which cannot serve as a modulo. The marker then
    // goes to the corner (0, 0) and is shown all the same.
    managers.set_common("root/bugs/beetle", "click_radius", "12"); // 2 x 12 - 25 < 0
    {
        platform::ForcedCrtRand rand({30, 7});
        bug->place_target();
    }
    EXPECT_EQ(bug->target_offset(), tarvo::math::Point2<int>(0, 0));
    EXPECT_TRUE(bug->has_target());
}

TEST_F(Pests, MoleIsHeldUntilItsArrivalEndsAndLeavesPlayingItBackward) {
    managers.set_common("root/bugs/krot/anims/arrive", "loop", "false");
    managers.set_common("root/bugs/krot/anims/arrive", "play_time", "0.2");
    // The ridge has to exist before appear_at_target, which needs a target to move the mole to;
    // the mole itself is made well away from it.
    add_ridge({400, 300});
    auto mole = make_bug("krot", 100, 100);
    mole->behaviour().disable_wandering();
    mole->behaviour().disable_plant_seeking();
    mole->behaviour().enable_leaving();
    ASSERT_TRUE(mole->behaviour().appear_at_target());
    // Holding keeps the mole from acting while its arrival plays. The pest lifts it by itself once
    // the animation is over.
    mole->behaviour().set_holding(true);
    mole->step(0.1f);
    EXPECT_TRUE(mole->behaviour().is_holding());
    EXPECT_EQ(shown_image(*mole), tarvo::vexlo::skin()->image("root/krot/arrive"));
    // 0.1 + 0.15 = 0.25 s is past the 0.2 s of the arrival, but the release waits for the next
    // step. That is why a tiny step of 0.01 s follows.
    mole->step(0.15f); // the arrival ends: it stays on its last frame
    EXPECT_TRUE(mole->behaviour().is_holding());
    mole->step(0.01f); // released beside its plant: eating
    EXPECT_FALSE(mole->behaviour().is_holding());
    EXPECT_TRUE(mole->behaviour().is_attacking());
    EXPECT_EQ(shown_image(*mole), image_of("eat", mole->behaviour().direction(), "krot"));
    EXPECT_FALSE(mole->is_gone());
}

// It takes two steps: the first finds nothing to do and starts the leaving, the second finds no
// leaving animation to wait for and marks the pest as gone.
TEST_F(Pests, PestWithoutMoleAnimationsIsGoneAtItsFirstStepAfterFinishing) {
    auto bug = make_bug("beetle", 100, 100);
    bug->behaviour().disable_plant_seeking();
    bug->behaviour().enable_leaving();
    bug->step(0.1f); // nothing to do: finished
    EXPECT_TRUE(bug->is_leaving());
    EXPECT_FALSE(bug->is_gone());
    bug->step(0.1f);
    EXPECT_TRUE(bug->is_gone());
}

TEST_F(Pests, RecordRoundTripsAtVersion9) {
    managers.set_common("root/bugs/beetle", "items", "key");
    auto bug = make_bug("beetle", 120.5f, 80.25f);
    bug->set_stolen_product("apple");
    bug->set_keep_moving(true);
    Aura aura;
    aura.index = 2;
    aura.life_k = 3;
    aura.prize_count = 4;
    bug->set_aura(aura);
    // The aura makes the life 5 x 3 = 15, and this hit leaves 14. Life and maximum now differ, so
    // swapping them in the record would show.
    bug->hit(1, 1);
    {
        // y is drawn first, so 3 and 4 give the offset (4, 3).
        platform::ForcedCrtRand rand({3, 4});
        bug->place_target();
    }
    const std::string bytes = bytes_of(*bug);
    tarvo::test::MemoryIn in(bytes);
    // The pest starts without a kind; reading the record has to supply it, bind the parameters and
    // load the animations.
    Bug read(&farm);
    tarvo::verdel::read_bug(in.stream, read);
    ASSERT_TRUE(in.stream.good());
    // Writing the read pest again covers every field of the record, including those not checked
    // one by one below.
    EXPECT_EQ(bytes_of(read), bytes);
    EXPECT_EQ(read.kind(), "beetle");
    EXPECT_FLOAT_EQ(read.life(), 14);
    EXPECT_FLOAT_EQ(read.max_life(), 15);
    EXPECT_EQ(read.stolen_product(), "apple");
    EXPECT_EQ(read.aura().prize_count, 4);
    EXPECT_EQ(read.items(), std::vector<std::string>{"key"});
    EXPECT_EQ(read.target_offset(), tarvo::math::Point2<int>(4, 3));
    EXPECT_TRUE(read.has_target());
    EXPECT_EQ(read.position(), bug->position());
    EXPECT_EQ(shown_image(read), image_of("stand", 2)); // animations loaded
}

TEST_F(Pests, Version8KeepsTheTargetOffsetWithTheMarkerHidden) {
    auto bug = make_bug("beetle", 100, 100);
    {
        platform::ForcedCrtRand rand({3, 4});
        bug->place_target();
    }
    std::string bytes = bytes_of(*bug);
    // The record starts with its version, lowest byte first, so this turns it into version 8.
    bytes[0] = 8;
    bytes.back() = 1; // two bools where version 9 holds the shown flag
    bytes.push_back(1);
    tarvo::test::MemoryIn in(bytes);
    Bug read(&farm);
    tarvo::verdel::read_bug(in.stream, read);
    ASSERT_TRUE(in.stream.good());
    // Nothing may be left over: this shows that both bools were consumed, although neither of
    // them, set as they are, shows the marker.
    EXPECT_EQ(in.stream.remaining(), 0);
    EXPECT_EQ(read.target_offset(), tarvo::math::Point2<int>(4, 3));
    EXPECT_FALSE(read.has_target());
}

TEST_F(Pests, OldRecordBindsTheKindAndLoadsTheAnimations) {
    managers.set_common("root/bugs/beetle", "speed", "40");
    auto bug = make_bug("beetle", 100, 100);
    tarvo::test::MemoryOut behaviour;
    tarvo::verdel::write_bug_behaviour(behaviour.stream, bug->behaviour());
    // A version 4 record built by hand: the kind, the life, the behaviour, and further on the aura
    // and the keep-moving flag as the last byte. The aura part starts with its own 0, followed by
    // the neutral values 0, 1, 1, 0, 1.
    const std::string record =
        tarvo::test::Bytes{}.i32(4).str("beetle").f32(2.5f).raw(behaviour.bytes()).str("").u8(0).data +
        tarvo::test::Bytes{}.i32(0).i32(0).f32(1).f32(1).i32(0).f32(1).u8(1).data;
    tarvo::test::MemoryIn in(record);
    Bug read(&farm);
    tarvo::verdel::read_bug(in.stream, read);
    ASSERT_TRUE(in.stream.good());
    // The speed is not in the record; 40 can come only from the kind's property, which proves the
    // binding.
    EXPECT_EQ(read.speed(), 40);
    EXPECT_FLOAT_EQ(read.life(), 2.5f);
    EXPECT_TRUE(read.keeps_moving());
    EXPECT_EQ(shown_image(read), image_of("stand", 2));
}

TEST_F(Pests, AuraRecord) {
    Aura aura;
    aura.index = 3;
    aura.life_k = 1.5f;
    aura.speed_k = 2;
    aura.prize_count = 2;
    aura.attack_k = 0.5f;
    tarvo::test::MemoryOut out;
    tarvo::verdel::write_aura(out.stream, aura);
    // A leading 0, then index, life, speed, prizes and attack in this order. The offset is not
    // stored, so it does not survive a save.
    EXPECT_EQ(out.bytes(), tarvo::test::Bytes{}.i32(0).i32(3).f32(1.5f).f32(2).i32(2).f32(0.5f).data);
    tarvo::test::MemoryIn in(out.bytes());
    Aura read;
    tarvo::verdel::read_aura(in.stream, read);
    EXPECT_EQ(read.index, 3);
    EXPECT_FLOAT_EQ(read.attack_k, 0.5f);
    EXPECT_EQ(read.prize_count, 2);
}

TEST_F(Pests, KindLoadedOnceAnimationsAreMade) {
    EXPECT_FALSE(tarvo::verdel::is_bug_kind_loaded(farm, "beetle"));
    // The returned pest is not kept, and the kind still counts as loaded for the farm afterwards.
    make_bug("beetle", 100, 100);
    EXPECT_TRUE(tarvo::verdel::is_bug_kind_loaded(farm, "beetle"));
}

// Both ways of loading are run on fresh pests of the same kind. One returns the name of the
// missing picture, or an empty string; the other throws an error that carries the same name.
TEST_F(Pests, MissingSkinPictureEndsTheLoadNamedOrThrownAsTheSkinThrowsIt) {
    const struct {
        const char* kind;
        std::string missing;
    } cases[] = {{"beetle", ""}, {"krot", ""}, {"fly", "root/bugs/fly/shadow"}};
    for (const auto& [kind, missing] : cases) {
        SCOPED_TRACE(kind);
        Bug named(kind, {100, 100}, &farm);
        named.set_kind(kind);
        EXPECT_EQ(named.load_animations_or_missing(), missing);
        Bug thrown(kind, {100, 100}, &farm);
        thrown.set_kind(kind);
        // Stays empty when nothing is thrown, which is the expected result for the two complete
        // kinds.
        std::string error;
        try {
            thrown.load_animations();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, missing.empty() ? "" : "Image resource not found: " + missing);
        // Both ways have to stop at the same point, so the pests end up showing the same picture,
        // or both none.
        EXPECT_EQ(shown_image(named), shown_image(thrown));
    }
}
