/*
 * Plays songs through the BASS and FMOD music interfaces over one shared backend and checks what
 * reaches that backend. The fixture writes the song files to temporary folders and installs a
 * manual clock, so sound moves on only when a test advances the time. Songs are loaded under an
 * id, then played or faded, and each Update takes a fade one step further. Results are read from
 * the song's info record, from the channel's volume, state and position, and from frames captured
 * on a sound device.
 */
#include "kavo/app/kavo_app_base.h"
#include "kavo/sound/bass_instance.h"
#include "kavo/sound/bass_music_interface.h"
#include "kavo/sound/fmod_music_interface.h"
#include "platform/audio/music_backend.h"
#include "platform/clock.h"
#include "support/music_files.h"
#include "sound_test_support.h"
#include "support/tone_pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace Kavo {
namespace {

namespace audio = platform::audio;
using sound_test::WriteFile;

// Common ground for both interfaces: the clock, the folders, the song files and the backend.
class MusicTest : public ::testing::Test {
protected:
    MusicTest() {
        // The environment and the master volume are set before the backend is acquired, and again
        // for each test, so no test depends on what an earlier one left.
        setenv("VERDEL_HEADLESS", "1", 1);
        audio::set_master_volume(65535);
        // One second of a constant level of 8000 at 44100 Hz. A flat signal lets the tests read a
        // volume straight from a sample.
        WriteFile(folders.Work() / "song.wav", music_test::constant_wav(44100, 44100, 8000));
        // Wave data under an mp3 name in capitals, which shows that the extension is compared
        // without regard to case.
        WriteFile(folders.Work() / "loud.MP3", music_test::constant_wav(44100, 4410, 8000));
        WriteFile(folders.Work() / "junk.ogg", music_test::Bytes(100, 7));
        WriteFile(folders.Work() / "tune.mod", music_test::tiny_mod(3));
        // The same module once with and once without an extension.
        WriteFile(folders.Work() / "tune", music_test::tiny_mod(3));
        WriteFile(folders.Work() / "chime.Ogg", sound_test::ReadFile(sound_test::DataFile("chime.ogg")));
        backend = audio::MusicBackend::acquire();
    }

    // The volume last sent for a channel, 0 to 100.
    int SentVolume(audio::MusicHandle handle) {
        // Starts at -1, a value no channel can have, so a failed query is not taken for silence.
        int volume = -1, pan = 0;
        EXPECT_TRUE(backend->channel_get_attributes(handle, volume, pan));
        return volume;
    }

    // The order matters: scopedClock needs the clock before it, and on the way out the backend is
    // released first, while the manual clock is still in place.
    platform::ManualClock clock{1000};
    platform::ScopedClock scopedClock{clock};
    sound_test::TempFolders folders;
    std::shared_ptr<audio::MusicBackend> backend;
};

// Adds the BASS interface. As a member of the derived class it is built after the files and the
// backend, and destroyed before the backend is released.
class BassMusicTest : public MusicTest {
protected:
    BassMusicInterface music{nullptr};

    // Needs an id that is loaded. The reference belongs to the interface and is good until the
    // song is unloaded.
    const BassMusicInfo& Info(int id) {
        const BassMusicInfo* info = music.GetMusicInfo(id);
        EXPECT_NE(info, nullptr);
        return *info;
    }
};

// Each Update adds the step to the volume, and the fade ends only when the sum goes above the cap.
// Four steps of 0.25 give exactly 1.0, so a fifth, reaching 1.25, is needed to cut the volume back
// to 1.0 and clear the step.
TEST_F(BassMusicTest, FadeInReachesTheCapOnTheFourthUpdate) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    music.FadeIn(1, 0, 0.25, false);
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_EQ(SentVolume(Info(1).mHStream), 0);
    for (int update = 1; update <= 4; ++update) {
        music.Update();
        EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.25 * update);
        EXPECT_EQ(SentVolume(Info(1).mHStream), 25 * update);
    }
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.25); // 1.0 is not above the cap yet
    music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 1.0);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.0);
    EXPECT_TRUE(music.IsPlaying(1));
}

// The mirror of the fade-in: the fourth update reaches exactly 0 with the song still running. The
// fifth would go below 0, so it holds the volume at 0, clears the step and stops the song.
TEST_F(BassMusicTest, FadeOutWithStopReachesSilenceThenStops) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(SentVolume(Info(1).mHStream), 100);
    music.FadeOut(1, true, 0.25);
    for (int update = 1; update <= 4; ++update)
        music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.0);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, -0.25);
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.0);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.0);
    EXPECT_FALSE(music.IsPlaying(1));
}

TEST_F(BassMusicTest, FadeOutOfASilentSongOnlySetsTheStopFlag) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    ASSERT_TRUE(music.LoadMusic(2, "tune.mod"));
    // The song has volume 0 since loading, so there is nothing to fade and no step is set.
    music.FadeOut(1, true, 0.25);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.0);
    EXPECT_TRUE(Info(1).mStopOnFade);
    // FadeOutAll does not look at the volume: both songs get the step, silent or not.
    music.FadeOutAll(true, 0.25);
    for (int id : {1, 2}) {
        EXPECT_DOUBLE_EQ(Info(id).mVolumeAdd, -0.25);
        EXPECT_TRUE(Info(id).mStopOnFade);
    }
}

TEST_F(BassMusicTest, MaxVolumeCapsTheVolumeThePlayAndTheFade) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    ASSERT_TRUE(music.LoadMusic(2, "loud.MP3"));
    music.SetSongVolume(1, 0.8);
    music.SetSongVolume(2, 0.3);
    // Setting the cap lowers the 0.8 at once and sends it to the channel, while the 0.3 below the
    // cap stays.
    music.SetSongMaxVolume(1, 0.5);
    music.SetSongMaxVolume(2, 0.5);
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.5);
    EXPECT_EQ(SentVolume(Info(1).mHStream), 50);
    EXPECT_DOUBLE_EQ(Info(2).mVolume, 0.3);

    music.StopMusic(1);
    // The fade starts again from 0 and goes 0.2, 0.4, then 0.6, which is cut to the cap of 0.5.
    music.FadeIn(1, 0, 0.2, false);
    music.Update();
    music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.4);
    music.Update(); // 0.6 is above the cap
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.5);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.0);
    music.PlayMusic(2, 0, false);
    // PlayMusic starts at the cap and does not return to the 0.3 set earlier.
    EXPECT_DOUBLE_EQ(Info(2).mVolume, 0.5);
    // The song volume itself is not limited by the cap.
    music.SetSongVolume(2, 0.9);
    EXPECT_EQ(SentVolume(Info(2).mHStream), 90);
}

TEST_F(BassMusicTest, TheExtensionPicksStreamOrModule) {
    struct Case {
        const char* file;
        bool loads;
        bool stream;
    };
    // The extensions wav, mp3 and ogg open as a stream in any mix of capitals, while mod and a
    // name without an extension open as a module. The junk file shows that a known extension with
    // unreadable content fails and is not tried as a module.
    const Case cases[] = {
        {"song.wav", true, true}, {"loud.MP3", true, true},   {"chime.Ogg", true, true},     {"tune.mod", true, false},
        {"tune", true, false},    {"junk.ogg", false, false}, {"missing.ogg", false, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        // A new id for each file, because a load under a used id keeps the song already there.
        ++id;
        EXPECT_EQ(music.LoadMusic(id, c.file), c.loads) << c.file;
        if (!c.loads) {
            EXPECT_EQ(music.GetMusicInfo(id), nullptr) << c.file;
            continue;
        }
        // A loaded song has exactly one of the two handles; the other stays 0.
        EXPECT_EQ(Info(id).mHStream != 0, c.stream) << c.file;
        EXPECT_EQ(Info(id).mHMusic != 0, !c.stream) << c.file;
        // A new song is silent until it is played or its volume is set, and its cap is the full
        // volume.
        EXPECT_DOUBLE_EQ(Info(id).mVolume, 0.0);
        EXPECT_DOUBLE_EQ(Info(id).mVolumeCap, 1.0);
    }
    EXPECT_FALSE(music.IsPlaying(99));
    music.PlayMusic(99, 0, false); // an unknown id does nothing
}

TEST_F(BassMusicTest, Mp3SongsStreamTheirTone) {
    WriteFile(folders.Work() / "tone.mp3", sound_test::ReadFile(sound_test::DataFile("tone.mp3")));
    ASSERT_TRUE(music.LoadMusic(1, "tone.mp3"));
    ASSERT_NE(Info(1).mHStream, 0u);
    auto device = std::unique_ptr<audio::SoundDevice>();
    ASSERT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
    // The capture must begin before the clock moves. 4410 frames are the 100 ms played below.
    device->start_capture(4410);
    music.PlayMusic(1, 0, false);
    clock.advance_ms(100);
    // A 440 Hz tone has two half waves per period, so 880 per second are expected, with some room
    // for the edges of the short capture.
    EXPECT_NEAR(test_support::HalfWavesPerSecond(device->captured_frames(), 2, 44100), 2 * 440, 20);
}

TEST_F(BassMusicTest, ModuleSongPlaysFromItsOrderAndPausesWithTheRest) {
    ASSERT_TRUE(music.LoadMusic(1, "tune.mod"));
    ASSERT_TRUE(music.LoadMusic(2, "song.wav"));
    const audio::MusicHandle module = Info(1).mHMusic;
    auto device = std::unique_ptr<audio::SoundDevice>();
    ASSERT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
    device->start_capture(4410);

    music.PlayMusic(1, 2, false);
    // For a module the offset is an order number and not a byte position; the backend reports it
    // in the low 16 bits.
    EXPECT_EQ(backend->channel_get_position(module) & 0xFFFF, 2u);
    EXPECT_TRUE(music.IsPlaying(1));
    clock.advance_ms(100);
    const std::vector<int16_t> out = device->captured_frames();
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return s != 0; }));

    music.PlayMusic(2, 0, false);
    // Pausing and resuming must reach both kinds of handle, the module's and the stream's.
    music.PauseAllMusic();
    EXPECT_EQ(backend->channel_is_active(module), audio::MUSIC_ACTIVE_PAUSED);
    EXPECT_EQ(backend->channel_is_active(Info(2).mHStream), audio::MUSIC_ACTIVE_PAUSED);
    music.ResumeAllMusic();
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_TRUE(music.IsPlaying(2));
    // A module asked not to loop runs out: three one-row orders.
    music.PlayMusic(1, 0, true);
    clock.advance_ms(1000);
    EXPECT_FALSE(music.IsPlaying(1));
}

TEST_F(BassMusicTest, StreamOffsetsAreBytePositions) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    const audio::MusicHandle stream = Info(1).mHStream;
    music.PlayMusic(1, 4000, false);
    EXPECT_EQ(backend->channel_get_position(stream), 4000u);
    // 441 frames of 2 bytes are 882 bytes, and 4000 + 882 = 4882. StopMusic leaves the position
    // there, so that an offset of -1 can go on from it.
    clock.advance_ms(10); // 441 frames of 2 bytes
    music.StopMusic(1);
    EXPECT_EQ(backend->channel_get_position(stream), 4882u);
    music.PlayMusic(1, -1, false); // continues where it stood
    EXPECT_EQ(backend->channel_get_position(stream), 4882u);
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(backend->channel_get_position(stream), 0u);
}

TEST_F(BassMusicTest, ASecondLoadUnderAnIdKeepsTheFirstAndFreesTheSecond) {
    ASSERT_TRUE(music.LoadMusic(1, "song.wav"));
    const audio::MusicHandle first = Info(1).mHStream;
    // Taken with the first song loaded, so an equal count later means that the extra channels of
    // the refused loads were freed.
    const size_t channels = backend->channel_count();
    // Returns true although the new song is thrown away: the id has a song, and that is what the
    // caller learns.
    EXPECT_TRUE(music.LoadMusic(1, "tune.mod"));
    EXPECT_TRUE(music.LoadMusic(1, "loud.MP3"));
    EXPECT_EQ(Info(1).mHStream, first);
    EXPECT_EQ(backend->channel_count(), channels);

    ASSERT_TRUE(music.LoadMusic(2, "tune.mod"));
    music.UnloadMusic(1);
    EXPECT_EQ(music.GetMusicInfo(1), nullptr);
    // One song came and one went since the count was taken. Unloading the last one leaves one
    // channel fewer than before.
    EXPECT_EQ(backend->channel_count(), channels);
    music.UnloadAllMusic();
    EXPECT_EQ(music.GetMusicInfo(2), nullptr);
    EXPECT_EQ(backend->channel_count(), channels - 1);
}

TEST_F(BassMusicTest, TheOlderLibraryInterfaceScalesTheGlobalVolumeBy40) {
    BASS_INSTANCE* bass = GetBassInstance();
    // The instance is shared, so the flag is changed before the interface is built, and the inner
    // block ends that interface's life before the flag is put back.
    bass->mVersion2 = false;
    {
        BassMusicInterface older(nullptr);
        ASSERT_TRUE(older.LoadMusic(1, "song.wav"));
        auto device = std::unique_ptr<audio::SoundDevice>();
        ASSERT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
        device->start_capture(441);
        older.PlayMusic(1, 0, false);
        // 0.5 times 40 gives 20 out of 100, and a fifth of the level 8000 is the 1600 expected
        // below.
        older.SetVolume(0.5); // global volumes 20: a fifth of the song
        clock.advance_ms(10);
        const std::vector<int16_t> out = device->captured_frames();
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), 1600);
    }
    bass->mVersion2 = true;
    // The global volume outlives the interface that set it, so it is returned to full for the
    // tests that follow.
    music.SetVolume(1.0);
    FreeBassInstance();
}

TEST_F(MusicTest, TheApplicationMakesTheInterfaceItsSettingsAskFor) {
    KavoAppBase app;
    std::unique_ptr<MusicInterface> bass(app.CreateMusicInterface());
    EXPECT_NE(dynamic_cast<BassMusicInterface*>(bass.get()), nullptr);
    // The first interface is released before the settings change and the next one is made.
    bass.reset();
    app.mUseFMod = true;
    std::unique_ptr<MusicInterface> fmod(app.CreateMusicInterface());
    EXPECT_NE(dynamic_cast<FModMusicInterface*>(fmod.get()), nullptr);
    // mNoSound takes precedence: mUseFMod is still true here, yet the plain base class comes back.
    app.mNoSound = true;
    std::unique_ptr<MusicInterface> silent(app.CreateMusicInterface());
    const MusicInterface& silent_interface = *silent;
    // Compares the exact type, as a dynamic_cast to the base class would also accept the two real
    // interfaces.
    EXPECT_EQ(typeid(silent_interface), typeid(MusicInterface));
    EXPECT_FALSE(silent->LoadMusic(1, "song.wav"));
    EXPECT_FALSE(silent->IsPlaying(1));

    // The application's update steps the fades.
    app.mNoSound = false;
    app.mUseFMod = false;
    app.mMusicInterface = app.CreateMusicInterface();
    ASSERT_TRUE(app.mMusicInterface->LoadMusic(1, "song.wav"));
    app.mMusicInterface->FadeIn(1, 0, 0.5, false);
    // One UpdateFrames call makes one Update of the music, so the volume goes from 0 to one step
    // of 0.5.
    app.UpdateFrames();
    EXPECT_DOUBLE_EQ(static_cast<BassMusicInterface*>(app.mMusicInterface.get())->GetMusicInfo(1)->mVolume, 0.5);
}

// Closing the program while the music and an effect play: the output fades to silence within a
// few milliseconds and never jumps on the way, where cutting the song and leaving the effect to be
// stopped with the device would end the output mid-wave, a click.
TEST_F(MusicTest, ShuttingDownFadesTheMusicAndTheEffectsOutWithoutAStep) {
    KavoAppBase app;
    app.mMusicInterface = app.CreateMusicInterface();
    ASSERT_TRUE(app.mMusicInterface->LoadMusic(1, "song.wav"));
    auto device = std::unique_ptr<audio::SoundDevice>();
    ASSERT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
    std::unique_ptr<audio::SoundBuffer> effect;
    ASSERT_EQ(device->create_sound_buffer(audio::PcmFormat{}, 2000, effect), audio::DS_OK);
    void* samples = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(effect->lock(0, 0, audio::DSBLOCK_ENTIREBUFFER, &samples, &bytes), audio::DS_OK);
    // The samples are 16 bits wide, so the byte count is halved. The effect is a flat 6000 on top
    // of the song's flat 8000, which makes any jump stand out.
    std::fill_n(static_cast<int16_t*>(samples), bytes / 2, int16_t(6000));
    ASSERT_EQ(effect->unlock(samples, bytes), audio::DS_OK);
    app.mMusicInterface->PlayMusic(1, 0, false);
    ASSERT_EQ(effect->play(audio::DSBPLAY_LOOPING), audio::DS_OK);
    // Both sounds start before the capture does, so the rise at their start is not counted as a
    // jump.
    clock.advance_ms(20);
    // 4410 frames hold 100 ms: the 20 ms before the close and the 80 ms advanced after it.
    device->start_capture(4410);
    clock.advance_ms(20);
    app.Shutdown();
    clock.advance_ms(80);

    const std::vector<int16_t> out = device->captured_frames();
    ASSERT_EQ(out.size(), 2 * 4410u);
    EXPECT_GE(out.front(), 6000) << "heard before the close";
    int largest_change = 0;
    // Left and right samples alternate, so the neighbour in time on the same side is two places
    // back.
    for (size_t i = 2; i < out.size(); ++i)
        largest_change = std::max(largest_change, std::abs(out[i] - out[i - 2]));
    // The output begins at 6000 or more, so with steps below 100 it needs over 60 frames to reach
    // silence. An abrupt cut would show as one step of thousands.
    EXPECT_LT(largest_change, 100);
    // Silent 50 ms after the close.
    EXPECT_TRUE(std::all_of(out.end() - 2 * 2205, out.end(), [](int16_t s) { return s == 0; }));
}

// The FMOD road: never taken by the program, built over the same backend.
class FModMusicTest : public MusicTest {
protected:
    // The interface is already built when this body runs, but nothing is loaded before FSOUND_Init
    // has set up the output.
    FModMusicTest() {
        fmod = GetFModInstance();
        fmod->FSOUND_Init(44100, 64, 2); // the sound manager's part
    }
    ~FModMusicTest() override {
        fmod->FSOUND_Close();
        FreeFModInstance();
    }

    const FModMusicInfo& Info(int id) {
        const FModMusicInfo* info = music.GetMusicInfo(id);
        EXPECT_NE(info, nullptr);
        return *info;
    }

    FMOD_INSTANCE* fmod;
    FModMusicInterface music{nullptr};
};

TEST_F(FModMusicTest, ModuleFadesInAndOutAgainstTheBackend) {
    ASSERT_TRUE(music.LoadMusic(1, "tune.mod"));
    EXPECT_FALSE(music.LoadMusic(2, "missing.mod"));
    music.FadeIn(1, -1, 0.25, false);
    EXPECT_TRUE(music.IsPlaying(1));
    // As with BASS, four steps reach 1.0 and the fifth clears the step.
    for (int update = 1; update <= 5; ++update)
        music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 1.0);
    EXPECT_DOUBLE_EQ(Info(1).mVolumeAdd, 0.0);
    // The module's full volume is scaled by the master volume in whole numbers: 10000 / 256 gives
    // 39.
    EXPECT_EQ(SentVolume(Info(1).mHMusic), 100 * 100 / 256); // master volume 100 of 256

    music.FadeOut(1, true, 0.25);
    // Silence is reached after four updates with the module still playing; the extra update after
    // the checks is what stops it.
    for (int update = 1; update <= 4; ++update)
        music.Update();
    EXPECT_DOUBLE_EQ(Info(1).mVolume, 0.0);
    EXPECT_TRUE(music.IsPlaying(1));
    music.Update();
    EXPECT_FALSE(music.IsPlaying(1));
}

// Neither song has been played, so both are at volume 0 and still receive the step.
TEST_F(FModMusicTest, FadeOutAllSetsEverySongsStep) {
    ASSERT_TRUE(music.LoadMusic(1, "tune.mod"));
    ASSERT_TRUE(music.LoadMusic(2, "tune"));
    music.FadeOutAll(true, 0.25);
    for (int id : {1, 2}) {
        EXPECT_DOUBLE_EQ(Info(id).mVolumeAdd, -0.25);
        EXPECT_TRUE(Info(id).mStopOnFade);
    }
}

TEST_F(FModMusicTest, OggSampleSongIsCachedAsWavAndPlaysOnItsChannel) {
    // The sample is named without an extension. The load finds chime.Ogg in the work folder,
    // decodes it and writes chime.wav to the cache folder.
    ASSERT_TRUE(music.LoadSample(3, "chime", false));
    const std::filesystem::path cached = folders.Cache() / "chime.wav";
    ASSERT_TRUE(std::filesystem::exists(cached));
    const sound_test::Bytes wav = sound_test::ReadFile(cached);
    ASSERT_GE(wav.size(), 44u);
    // The size of the sample data stands at byte 40 of the 44-byte header and must cover the rest
    // of the file, or a later run would read a cut or overlong song from the cache.
    EXPECT_EQ(sound_test::GetU32(wav, 40), wav.size() - 44);

    // The second run finds the cache and never opens the Ogg file.
    std::filesystem::remove(folders.Work() / "chime.Ogg");
    // The Ogg file is gone, so success here can only come from the cached file.
    ASSERT_TRUE(music.LoadSample(4, "chime", true));
    EXPECT_FALSE(music.LoadSample(5, "nothing", true));

    music.PlayMusic(3, 0, false); // loop off: plays once whatever no-loop says
    // Loaded with looping on, this one keeps looping although no-loop is passed: for samples the
    // choice made at loading counts.
    music.PlayMusic(4, 0, true);
    const audio::MusicHandle once = fmod->GetChannelHandle(3);
    const audio::MusicHandle looping = fmod->GetChannelHandle(4);
    EXPECT_EQ(backend->channel_is_active(once), audio::MUSIC_ACTIVE_PLAYING);
    // Sample volumes are scaled over 255 where the modules use 256; in whole numbers both give 39.
    EXPECT_EQ(SentVolume(once), 100 * 100 / 255);
    // Longer than the chime, so the single play has ended while the looping one goes on.
    clock.advance_ms(5000);
    EXPECT_EQ(backend->channel_is_active(once), audio::MUSIC_ACTIVE_STOPPED);
    EXPECT_EQ(backend->channel_is_active(looping), audio::MUSIC_ACTIVE_PLAYING);
}

TEST_F(FModMusicTest, IntroAndLoopMustShareTheirFormat) {
    WriteFile(folders.Cache() / "intro.wav", music_test::constant_wav(44100, 100, 1000));
    // Half the rate of the intro, which makes the two impossible to join into one sample.
    WriteFile(folders.Cache() / "slow.wav", music_test::constant_wav(22050, 100, 2000));
    WriteFile(folders.Cache() / "body.wav", music_test::constant_wav(44100, 50, 2000));
    // Counted before the refused load, to show that the intro already read is freed again when the
    // loop does not match.
    const size_t samples = backend->sample_count();
    EXPECT_FALSE(music.LoadSampleWithIntro(1, "intro", "slow", true));
    EXPECT_EQ(music.GetMusicInfo(1), nullptr);
    EXPECT_EQ(backend->sample_count(), samples);

    ASSERT_TRUE(music.LoadSampleWithIntro(2, "intro", "body", true));
    const FSOUND_SAMPLE joined = Info(2).mHSample;
    // 100 frames of intro followed by 50 of the loop part.
    EXPECT_EQ(fmod->FSOUND_Sample_GetLength(joined), 150u);
    void* data = nullptr;
    unsigned length = 0;
    // The lock is given in bytes: 150 frames of one 16-bit channel are 300. Starting at 0 and
    // covering the whole sample, it needs no second part, hence the null pointers.
    ASSERT_TRUE(fmod->FSOUND_Sample_Lock(joined, 0, 300, &data, nullptr, &length, nullptr));
    const auto* frames = static_cast<const int16_t*>(data);
    // The last intro frame and the first loop frame lie side by side, with no gap or overlap at
    // the join.
    EXPECT_EQ(frames[99], 1000);
    EXPECT_EQ(frames[100], 2000);
    fmod->FSOUND_Sample_Unlock(joined, data, nullptr, length, 0);
}

} // namespace
} // namespace Kavo
