#include "vexlo/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound_test_support.h"
#include "platform/audio/sound_device.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "support/raw_file.h"

using namespace tarvo::vexlo;
using sound_test::PcmWav;
using sound_test::TempFolders;
using sound_test::WriteFile;

namespace {

const int main_window_stand_in = 0; // any non-null address stands for the main window

// An application with a sound manager on the null device, in a working folder of its own.
class SoundsTest : public ::testing::Test {
protected:
    SoundsTest() {
        setenv("VERDEL_HEADLESS", "1", 1);
        app.mSoundManager.reset(manager = new Kavo::DSoundManager(&main_window_stand_in, false));
    }
    void make_wav(const std::string& name) {
        std::filesystem::create_directories((folders.Work() / name).parent_path());
        WriteFile(folders.Work() / name, PcmWav(1, 22050, std::vector<int16_t>(2000, 500)));
    }

    TempFolders folders;
    Kavo::KavoAppBase app;
    Kavo::DSoundManager* manager = nullptr;
};

} // namespace

TEST_F(SoundsTest, HandlesCountUpAndOneStemIsOneSound) {
    make_wav("a/b.wav");
    const int first = play_sound("a/b.ogg");
    ++app.mUpdateCount;
    const int second = play_sound("a\\b");
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(manager->GetNumSounds(), 1);
    EXPECT_TRUE(is_sound_playing(first));
    set_sound_volume_of(first, 40);
    EXPECT_EQ(sound_volume_of(first), 40);
    stop_sound(first);
    EXPECT_FALSE(is_sound_playing(first));
    EXPECT_EQ(sound_volume_of(first), 0);
    stop_sound(first); // gone: ignored
}

// One gesture that asks for a sound twice in an update (a click that gathers two products) is heard
// once, not twice as loud; a loop, a stopped sound and the next update start it anew.
TEST_F(SoundsTest, ASoundAskedTwiceInOneUpdatePlaysOnce) {
    platform::ManualClock clock{1000};
    platform::ScopedClock scoped{clock};
    std::unique_ptr<platform::audio::SoundDevice> device;
    ASSERT_EQ(platform::audio::SoundDevice::create(device), platform::audio::DS_OK);
    make_wav("harvest.wav");
    device->start_capture(441);
    const int first = play_sound("harvest");
    EXPECT_EQ(play_sound("harvest"), first);
    clock.advance_ms(10);
    int peak = 0;
    for (const int16_t sample : device->captured_frames())
        peak = std::max(peak, std::abs(int(sample)));
    EXPECT_EQ(peak, 500); // one sound's level

    const int loop = play_sound("harvest", true);
    EXPECT_NE(loop, first);
    stop_sound(first);
    const int after_stop = play_sound("harvest");
    EXPECT_NE(after_stop, first);
    EXPECT_NE(after_stop, loop);
    ++app.mUpdateCount;
    EXPECT_NE(play_sound("harvest"), after_stop);
}

TEST_F(SoundsTest, AMissingSoundBecomesASilentFile) {
    EXPECT_EQ(play_sound("sounds/none.ogg"), 0);
    const std::string golden = std::string(
        "RIFF*\0\0\0WAVEfmt \x12\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0\0\0data\x04\0\0\0\0\0\0\0", 50);
    EXPECT_EQ(read_raw((folders.Work() / "sounds/none.wav").string()), golden);
    EXPECT_NE(play_sound("sounds/none"), 0);

    // An existing file is never overwritten.
    write_raw((folders.Work() / "bad.wav").string(), "not a sound");
    EXPECT_EQ(play_sound("bad"), 0);
    EXPECT_EQ(read_raw((folders.Work() / "bad.wav").string()), "not a sound");
}

TEST_F(SoundsTest, RandomVariantsMustBeNumberedWithoutGaps) {
    for (const char* name : {"v_0.wav", "v_1.wav", "v_3.wav"})
        make_wav(name);
    {
        platform::ForcedCrtRand forced({32767});
        EXPECT_NE(play_random_sound("v"), 0);
    }
    // The last variant counted was v_1 (v_3 lies past the gap): it is loaded now.
    const int sounds = manager->GetNumSounds();
    manager->LoadSound("v_1");
    EXPECT_EQ(manager->GetNumSounds(), sounds);
    {
        platform::ForcedCrtRand forced({0});
        play_random_sound("v");
    }
    manager->LoadSound("v_0");
    EXPECT_EQ(manager->GetNumSounds(), 2);

    make_wav("plain.wav");
    EXPECT_NE(play_random_sound("plain"), 0); // no plain_0: the path itself
}

TEST_F(SoundsTest, VolumesInPercentAreTheApplications) {
    set_sfx_volume(40);
    set_music_volume(70);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.4);
    EXPECT_DOUBLE_EQ(manager->GetEffectsVolume(), 0.4);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.7);
    EXPECT_EQ(sfx_volume(), 40);
    EXPECT_EQ(music_volume(), 70);
    app.SetSfxVolume(0.259); // read back truncated
    EXPECT_EQ(sfx_volume(), 25);
}

TEST(SoundPaths, StemsAndBackslashes) {
    EXPECT_EQ(to_backslashes("a/b/c.ogg"), "a\\b\\c.ogg");
    EXPECT_EQ(sound_file_stem("a/b.x/c.ogg"), "a/b.x\\c");
    EXPECT_EQ(sound_file_stem("c"), "c");
    EXPECT_EQ(play_sound("anything"), 0); // no application: nothing plays
    set_sfx_volume(50);
    EXPECT_EQ(sfx_volume(), 0);
    EXPECT_EQ(music_volume(), 0);
}
