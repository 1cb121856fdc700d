/*
 * Checks how one sound instance turns pitch, volume, pan and play state into settings of its
 * device buffer. The fixture writes a 100 ms tone, loads it through a real DSoundManager and reads
 * the results back from the buffer itself. Time comes from a manual clock, so playback moves on
 * only when a test advances it.
 */
#include "kavo/sound/dsound_instance.h"
#include "kavo/sound/dsound_manager.h"
#include "platform/clock.h"

#include "sound_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace sound_test;
using Kavo::DSoundInstance;
using Kavo::DSoundManager;
namespace audio = platform::audio;

// Only the address is used; with a null window the manager stays uninitialized and its instances
// cannot play.
const int kWindow = 0;

class SoundInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VERDEL_HEADLESS", "1", 1);
        WriteFile(folders.Work() / "tone.wav", PcmWav(1, 22050, std::vector<int16_t>(2205, 500))); // 100 ms
        id = manager.LoadSound("tone");
        ASSERT_GE(id, 0);
    }

    DSoundInstance* Instance() {
        auto* instance = dynamic_cast<DSoundInstance*>(manager.GetSoundInstance(id));
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded
        // here and the null pointer still reaches the caller.
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    static uint32_t Frequency(DSoundInstance* i) {
        uint32_t f = 0;
        i->GetSoundBuffer()->get_frequency(f);
        return f;
    }
    static int32_t Volume(DSoundInstance* i) {
        int32_t v = 0;
        i->GetSoundBuffer()->get_volume(v);
        return v;
    }
    static uint32_t Position(DSoundInstance* i) {
        uint32_t p = 0;
        i->GetSoundBuffer()->get_current_position(p);
        return p;
    }

    // Members are built from top to bottom and destroyed in reverse: the clock and the folders are
    // in place before the manager and are still there when it goes.
    platform::ManualClock clock{1000000000};
    platform::ScopedClock scoped{clock};
    TempFolders folders;
    DSoundManager manager{&kWindow, false};
    int id = -1;
};

TEST_F(SoundInstanceTest, PitchIsAlwaysFromTheBaseFrequencyAndClamped) {
    DSoundInstance* instance = Instance();
    // Truncated toward zero: -12 semitones comes out a hair below 11025.
    const std::pair<double, uint32_t> cases[] = {{12, 44100},  {0, 22050}, {-12, 11024},
                                                 {60, 100000}, {-96, 100}, {7, 33037}};
    // The expected value is 22050 * 2^(semitones / 12), held to 100..100000. 60 semitones would
    // give 705600 and -96 about 86, so both hit a limit. As 0 follows 12 and gives 22050 again,
    // the changes do not add up.
    for (const auto& [semitones, frequency] : cases) {
        instance->AdjustPitch(semitones);
        EXPECT_EQ(Frequency(instance), frequency) << semitones;
    }
}

TEST_F(SoundInstanceTest, VolumesCombineWithTheEffectsVolume) {
    DSoundInstance* instance = Instance();
    instance->SetBaseVolume(0.0);
    EXPECT_EQ(Volume(instance), -10000);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 1.0); // the instance volume, not the base
    instance->SetBaseVolume(0.5);
    instance->SetVolume(2.0);
    // The volumes multiply: 0.5 * 2.0 = 1.0, which is 0 on the buffer. The effects volume of 0.5
    // below brings the product to 0.5, or -605.
    EXPECT_EQ(Volume(instance), 0);
    manager.SetVolume(0.5); // reapplied to every instance in the channels
    EXPECT_EQ(Volume(instance), -605);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 2.0);
}

TEST_F(SoundInstanceTest, BaseSettingsOfTheIdApplyToLaterInstances) {
    ASSERT_TRUE(manager.SetBaseVolume(id, 0.25));
    ASSERT_TRUE(manager.SetBasePan(id, -3000));
    DSoundInstance* instance = Instance();
    EXPECT_EQ(Volume(instance), -1138);
    instance->SetPan(1000);
    int32_t pan = 0;
    instance->GetSoundBuffer()->get_pan(pan);
    // Base and instance pan are added: -3000 + 1000.
    EXPECT_EQ(pan, -2000);
}

TEST_F(SoundInstanceTest, PlayRestartsAndStopClearsAutoRelease) {
    DSoundInstance* instance = Instance();
    ASSERT_TRUE(instance->Play(false, true));
    clock.advance_ms(50);
    EXPECT_GT(Position(instance), 0u);
    ASSERT_TRUE(instance->Play(false, true));
    EXPECT_EQ(Position(instance), 0u);
    EXPECT_TRUE(instance->IsPlaying());

    // Stop drops the auto-release that Play asked for. If it stayed set, the stopped instance
    // would count as released and the manager could hand its channel to another sound while the
    // caller still holds it.
    instance->Stop();
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_FALSE(instance->IsReleased()); // kept until Release
    instance->Release();
    EXPECT_TRUE(instance->IsReleased());
}

TEST_F(SoundInstanceTest, AnAutoReleasedInstanceIsReleasedOnceItEnds) {
    DSoundInstance* instance = Instance();
    EXPECT_FALSE(instance->IsReleased()); // never played
    ASSERT_TRUE(instance->Play(false, true));
    // 90 ms is still inside the 100 ms tone, and 20 more go past its end.
    clock.advance_ms(90);
    EXPECT_FALSE(instance->IsReleased());
    clock.advance_ms(20);
    EXPECT_TRUE(instance->IsReleased());
}

TEST_F(SoundInstanceTest, AFailedDuplicationEndsTheProcessWithAFailureCode) {
    // The statement runs in a child process, so neither the exit nor the used-up voices touch the
    // other tests.
    EXPECT_EXIT(
        {
            // Take every voice the mixer has, so the next duplicate cannot be made.
            std::vector<std::unique_ptr<audio::SoundBuffer>> hog;
            for (;;) {
                std::unique_ptr<audio::SoundBuffer> b;
                if (manager.GetDevice()->create_sound_buffer({1, 22050, 16}, 4, b) != audio::DS_OK)
                    break;
                // Keeping each buffer holds its voice; if it were destroyed here, the voice would
                // come free and the loop might not end.
                hog.push_back(std::move(b));
            }
            manager.GetSoundInstance(id);
        },
        ::testing::ExitedWithCode(1), "Hey: DSERR_OUTOFMEMORY"); // the box, logged headless
}

} // namespace
