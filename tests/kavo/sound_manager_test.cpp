#include "kavo/app/kavo_app_base.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/sound/dsound_instance.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/sound_decoders.h"
#include "kavo/sound/sound_files.h"
#include "platform/clock.h"
#include "platform/host_path.h"

#include "pak_test_archive.h"
#include "sound_test_support.h"
#include "support/tone_pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace sound_test;
namespace fs = std::filesystem;
using Kavo::DSoundManager;
using Kavo::SoundInstance;

const int kSoundWindow = 0; // any non-null address stands for the main window

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("VERDEL_HEADLESS", "1", 1); }

    // A 16-bit mono WAV of `frames` frames under the working folder.
    void MakeWav(const std::string& name, uint32_t frames, uint32_t rate = 44100) {
        WriteFile(folders.Work() / name, PcmWav(1, rate, std::vector<int16_t>(frames, 1000)));
    }

    platform::ManualClock clock{5000000000};
    platform::ScopedClock scoped{clock};
    TempFolders folders;
};

TEST(SoundVolume, VolumeToDecibels) {
    const std::pair<double, int> cases[] = {{1.0, 0},      {0.5, -605},     {0.25, -1138},  {0.1, -1682},
                                            {0.05, -1956}, {0.0432, -2000}, {0.04, -10000}, {0.0, -10000}};
    for (const auto& [volume, db] : cases)
        EXPECT_EQ(DSoundManager::VolumeToDB(volume), db) << volume;
}

TEST_F(SoundManagerTest, IdsAreTakenFromTheTopAndNamesStay) {
    MakeWav("a.wav", 100);
    MakeWav("b.wav", 100);
    DSoundManager manager(&kSoundWindow, false);
    ASSERT_TRUE(manager.Initialized());
    EXPECT_EQ(manager.LoadSound("a"), 255);
    EXPECT_EQ(manager.LoadSound("b"), 254);
    EXPECT_EQ(manager.LoadSound("a"), 255);
    EXPECT_EQ(manager.GetFreeSoundId(), 0);
    EXPECT_EQ(manager.GetNumSounds(), 2);
    EXPECT_EQ(manager.GetDataSize(255), 200u);

    // A failed load keeps its name under the id it tried.
    EXPECT_EQ(manager.LoadSound("missing"), -1);
    EXPECT_EQ(manager.LoadSound("missing"), 253);
    EXPECT_EQ(manager.GetSoundInstance(253), nullptr);

    // After ReleaseSounds the names still give their ids, which hold no buffer.
    manager.ReleaseSounds();
    EXPECT_EQ(manager.GetNumSounds(), 0);
    EXPECT_EQ(manager.LoadSound("a"), 255);
    EXPECT_EQ(manager.GetSoundInstance(255), nullptr);

    // The resource loader's way: the lowest free id, loaded by path.
    ASSERT_TRUE(manager.LoadSoundFile(0, "b"));
    EXPECT_NE(manager.GetSoundInstance(0), nullptr);
    manager.ReleaseSound(0);
    EXPECT_EQ(manager.GetNumSounds(), 0);
    EXPECT_EQ(manager.LoadSound("b"), 254); // 254's name was kept by ReleaseSounds
}

TEST_F(SoundManagerTest, IdsOutOfRangeAreRejected) {
    DSoundManager manager(&kSoundWindow, false);
    EXPECT_EQ(manager.GetSoundInstance(256), nullptr);
    EXPECT_EQ(manager.GetSoundInstance(-1), nullptr);
    EXPECT_FALSE(manager.LoadSoundFile(256, "a"));
    EXPECT_FALSE(manager.SetBaseVolume(256, 0.5));
    EXPECT_FALSE(manager.SetBasePan(1000, 5));
    manager.ReleaseSound(256); // checked: no effect
    manager.ReleaseSound(-7);
    EXPECT_EQ(manager.GetNumSounds(), 0);
}

TEST_F(SoundManagerTest, WithoutAWindowEverythingIsSilent) {
    MakeWav("a.wav", 100);
    DSoundManager manager(nullptr, false);
    EXPECT_FALSE(manager.Initialized());
    EXPECT_EQ(manager.LoadSound("a"), 255);
    EXPECT_EQ(manager.LoadSound("b"), 255); // names are not stored without sound
    SoundInstance* instance = manager.GetSoundInstance(255);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_TRUE(instance->IsReleased());
}

TEST_F(SoundManagerTest, AFinishedAutoReleasedChannelIsReused) {
    MakeWav("short.wav", 441); // 10 ms
    DSoundManager manager(&kSoundWindow, false);
    const int id = manager.LoadSound("short");
    ASSERT_GE(id, 0);
    SoundInstance* first = manager.GetSoundInstance(id);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->Play(false, true));
    for (int channel = 1; channel < DSoundManager::kMaxChannels; ++channel) {
        SoundInstance* looping = manager.GetSoundInstance(id);
        ASSERT_NE(looping, nullptr) << channel;
        ASSERT_TRUE(looping->Play(true, false));
    }
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr); // all 32 busy
    clock.advance_ms(20);
    SoundInstance* reused = manager.GetSoundInstance(id);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(manager.GetSoundInstance(id), nullptr); // only the one channel came free

    // A stop from the application keeps auto-release, so the instance is reclaimed.
    ASSERT_TRUE(reused->Play(false, true));
    manager.StopAllSounds();
    EXPECT_NE(manager.GetSoundInstance(id), nullptr);
}

// The cache: an Ogg source under a relative name is decoded once and kept as a
// scrambled WAV named after it, valid while the source keeps its time.
TEST_F(SoundManagerTest, DecodedSoundsAreCachedUntilTheSourceChanges) {
    const Bytes ogg = ReadFile(DataFile("chime.ogg"));
    const fs::path source = folders.Work() / "sounds" / "chime1.ogg";
    WriteFile(source, ogg);
    const fs::path cached = folders.Cache() / "sounds" / "chime1.wav";

    uint32_t dataSize = 0;
    {
        DSoundManager manager(&kSoundWindow, false);
        const int id = manager.LoadSound("sounds\\chime1");
        ASSERT_EQ(id, 255);
        dataSize = manager.GetDataSize(id);
        EXPECT_EQ(dataSize, 2205u * 2);
    }
    Bytes file = ReadFile(cached);
    ASSERT_EQ(file.size(), 88 + dataSize);
    EXPECT_EQ(GetU32(file, 4), 80 + dataSize);
    EXPECT_EQ(std::string(file.begin() + 46, file.begin() + 63), "sounds\\chime1.ogg");
    const uint64_t time = Kavo::GetSoundSourceStamp("sounds\\chime1.ogg");
    ASSERT_NE(time, 0u);
    EXPECT_EQ(uint64_t(GetU32(file, 63)) | uint64_t(GetU32(file, 67)) << 32, time);

    // Hit: the source is now garbage but keeps its time, so only the cache can load it.
    const auto written = fs::last_write_time(source);
    WriteFile(source, Bytes(ogg.size(), 'x'));
    fs::last_write_time(source, written);
    {
        DSoundManager manager(&kSoundWindow, false);
        EXPECT_EQ(manager.LoadSound("sounds\\chime1"), 255);
        EXPECT_EQ(manager.GetDataSize(255), dataSize);
    }
    // Miss: a new time makes the cached copy stale; the garbage source then fails.
    fs::last_write_time(source, written + std::chrono::seconds(10));
    {
        DSoundManager manager(&kSoundWindow, false);
        EXPECT_EQ(manager.LoadSound("sounds\\chime1"), -1);
    }
    // A good source with the new time is decoded again and the cache rewritten.
    WriteFile(source, ogg);
    fs::last_write_time(source, written + std::chrono::seconds(20));
    {
        DSoundManager manager(&kSoundWindow, false);
        EXPECT_EQ(manager.LoadSound("sounds\\chime1"), 255);
    }
    file = ReadFile(cached);
    EXPECT_EQ(uint64_t(GetU32(file, 63)) | uint64_t(GetU32(file, 67)) << 32,
              Kavo::GetSoundSourceStamp("sounds\\chime1.ogg"));
}

TEST_F(SoundManagerTest, OnlyRelativeNamesOfMoreThanTwoCharactersAreCached) {
    const Bytes ogg = ReadFile(DataFile("chime.ogg"));
    WriteFile(folders.Work() / "ab.ogg", ogg);
    WriteFile(folders.Work() / "abs" / "tone.ogg", ogg);
    WriteFile(folders.Work() / "plain.wav", PcmWav(1, 22050, {1, 2, 3}));
    DSoundManager manager(&kSoundWindow, false);
    EXPECT_GE(manager.LoadSound("ab"), 0);
    EXPECT_GE(manager.LoadSound((folders.Work() / "abs" / "tone").string()), 0);
    EXPECT_FALSE(fs::exists(folders.Cache()));
    EXPECT_GE(manager.LoadSound("plain"), 0); // plain WAV files are read, never cached
    EXPECT_TRUE(fs::is_empty(folders.Cache()));
}

// MP3 files are the FMOD road: decoded (by libmpg123) only for a manager that
// was asked to use FMOD, cached, and played as the tone they hold.
TEST_F(SoundManagerTest, Mp3SoundsLoadOnTheFModRoadAndPlay) {
    WriteFile(folders.Work() / "tone.mp3", ReadFile(DataFile("tone.mp3")));
    {
        DSoundManager without(&kSoundWindow, false);
        EXPECT_EQ(without.LoadSound("tone"), -1);
    }
    DSoundManager manager(&kSoundWindow, true);
    const int id = manager.LoadSound("tone");
    ASSERT_EQ(id, 255);
    // 4410 samples at 22050 Hz, 16-bit mono, and the encoder's padding of less than three frames.
    EXPECT_GE(manager.GetDataSize(id), 4410u * 2);
    EXPECT_LE(manager.GetDataSize(id), (4410u + 3 * 576) * 2);
    EXPECT_TRUE(fs::exists(folders.Cache() / "tone.wav"));

    std::unique_ptr<platform::audio::SoundDevice> capture;
    ASSERT_EQ(platform::audio::SoundDevice::create(capture), platform::audio::DS_OK);
    capture->start_capture(4410);
    SoundInstance* instance = manager.GetSoundInstance(id);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Play(false, true));
    clock.advance_ms(100);
    EXPECT_NEAR(test_support::HalfWavesPerSecond(capture->captured_frames(), 2, 44100), 2 * 440, 20);
}

TEST_F(SoundManagerTest, AuSoundsLoadAndAreCached) {
    Bytes au{'.', 's', 'n', 'd'};
    for (uint32_t v : {24u, 4u, 1u, 8000u, 1u})
        PutBigU32(au, v);
    au.insert(au.end(), {0xFF, 0x80, 0x00, 0x7F});
    WriteFile(folders.Work() / "click.au", au);
    DSoundManager manager(&kSoundWindow, false);
    const int id = manager.LoadSound("click");
    ASSERT_EQ(id, 255);
    EXPECT_EQ(manager.GetDataSize(id), 8u);
    EXPECT_TRUE(fs::exists(folders.Cache() / "click.wav"));
}

// Sources come through the pak layer: an archived WAV plays as it is, an archived
// Ogg is decoded and cached, its copy naming the archive entry by a hash of its bytes.
TEST_F(SoundManagerTest, SoundsLoadFromAPakArchive) {
    const Bytes ogg = ReadFile(DataFile("chime.ogg"));
    const Bytes wav = PcmWav(2, 22050, {1, 2, 3, 4, 5, 6});
    const std::string archive = pak_test::ArchiveBytes({{"paksnd\\tone.ogg", std::string(ogg.begin(), ogg.end()), 1234},
                                                        {"paksnd\\beep.wav", std::string(wav.begin(), wav.end())}});
    const fs::path archivePath = folders.root / "sounds.pak";
    WriteFile(archivePath, Bytes(archive.begin(), archive.end()));
    ASSERT_NE(GetPakInterface(), nullptr);
    ASSERT_TRUE(GetPakInterface()->AddPakFile(archivePath.string()));

    DSoundManager manager(&kSoundWindow, false);
    EXPECT_EQ(manager.LoadSound("paksnd/BEEP"), 255); // archive names match in any case
    EXPECT_EQ(manager.GetDataSize(255), 12u);
    EXPECT_FALSE(fs::exists(folders.Cache() / "paksnd" / "BEEP.wav")); // plain WAV: nothing cached

    ASSERT_EQ(manager.LoadSound("paksnd\\tone"), 254);
    EXPECT_EQ(manager.GetDataSize(254), 2205u * 2);
    const Bytes cached = ReadFile(folders.Cache() / "paksnd" / "tone.wav");
    ASSERT_EQ(cached.size(), 71 + 15 + 2205u * 2);
    EXPECT_EQ(std::string(cached.begin() + 46, cached.begin() + 61), "paksnd\\tone.ogg");
    const uint64_t stamp = uint64_t(GetU32(cached, 61)) | uint64_t(GetU32(cached, 65)) << 32;
    EXPECT_EQ(stamp, Kavo::GetSoundSourceStamp("paksnd\\tone.ogg"));
    EXPECT_NE(stamp >> 63, 0u); // a hash, never a file time

    // The cached copy is read back through the same functions and stays in use.
    DSoundManager again(&kSoundWindow, false);
    EXPECT_EQ(again.LoadSound("paksnd\\tone"), 255);
    EXPECT_EQ(again.GetDataSize(255), 2205u * 2);
}

// An upgrade: the cached copy of an archived sound that an earlier build left (which named no
// source, or another version of the entry) is louder than today's decode. The next load decodes
// the archive's entry again and rewrites the copy, whatever time the archive gives its entry.
TEST_F(SoundManagerTest, AStaleCopyOfAnArchivedSoundIsReplacedAtTheNextLoad) {
    const Bytes ogg = ReadFile(DataFile("chime.ogg"));
    const std::string archive = pak_test::ArchiveBytes({{"pakstale\\tone.ogg", std::string(ogg.begin(), ogg.end()), 99}});
    const fs::path archivePath = folders.root / "stale.pak";
    WriteFile(archivePath, Bytes(archive.begin(), archive.end()));
    ASSERT_TRUE(GetPakInterface()->AddPakFile(archivePath.string()));
    const fs::path cachedPath = folders.Cache() / "pakstale" / "tone.wav";

    Bytes today;
    platform::audio::PcmFormat format;
    {
        DSoundManager manager(&kSoundWindow, false);
        ASSERT_EQ(manager.LoadSound("pakstale\\tone"), 255);
        today = ReadFile(cachedPath);
        ASSERT_EQ(today.size(), 71 + 17 + 2205u * 2);
        format.channels = 1;
        format.samples_per_sec = GetU32(today, 24);
    }
    // The same format and length, every sample 2.5 times as loud, under each stamp an older build wrote.
    std::vector<uint8_t> louder;
    for (size_t at = 71 + 17; at + 1 < today.size(); at += 2) {
        const auto sample = int16_t(uint16_t((today[at] ^ 0x6B) | (today[at + 1] ^ 0x6B) << 8));
        const auto loud = uint16_t(int16_t(std::clamp(sample * 5 / 2, -32768, 32767)));
        louder.push_back(uint8_t(loud));
        louder.push_back(uint8_t(loud >> 8));
    }
    for (const uint64_t oldStamp : {uint64_t(0), uint64_t(1) << 63 | 12345u}) {
        std::ostringstream out;
        ASSERT_TRUE(Kavo::WriteCachedWAV(out, format, louder.data(), uint32_t(louder.size()), "pakstale\\tone.ogg",
                                         oldStamp));
        const std::string stale = std::move(out).str();
        WriteFile(cachedPath, Bytes(stale.begin(), stale.end()));

        DSoundManager manager(&kSoundWindow, false);
        ASSERT_EQ(manager.LoadSound("pakstale\\tone"), 255) << oldStamp;
        EXPECT_EQ(ReadFile(cachedPath), today) << oldStamp; // made again from the archive
    }
}

} // namespace
