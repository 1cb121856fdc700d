// What a player hears of the data set's sounds and music at the default volumes (effects
// 100, music 50), mixed headless into memory as the game's output would be: a busy moment whose
// sum stays off the rail before the limiter, effects that leave room for the music, and tracks
// that end on silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_set/game_data.h"
#include "support/effect_twins.h"
#include "kavo/paths.h"
#include "kavo/sound/bass_music_interface.h"
#include "kavo/sound/sound_decoders.h"
#include "kavo/sound/sound_instance.h"
#include "kavo/sound/sound_manager.h"
#include "platform/audio/soft_limit.h"
#include "platform/audio/sound_device.h"
#include "platform/clock.h"

namespace {

namespace audio = platform::audio;

// Half of full scale: an effect at its loudest and the music at its loudest fit together.
constexpr int kHalfScale = 16384;

struct Measure {
    int peak = 0;
};

Measure measure(const std::vector<int16_t>& out, size_t from = 0) {
    Measure m;
    for (size_t i = from; i < out.size(); ++i) {
        m.peak = std::max(m.peak, std::abs(int(out[i])));
    }
    return m;
}

// The first word of every recipe line of the data sources' list.
std::vector<std::string> recipe_names(const std::string& list) {
    std::ifstream in(std::string(DATA_SOURCES) + "/" + list);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#')
            names.push_back(name);
    }
    return names;
}

class SoundOnDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VERDEL_HEADLESS", "1", 1);
        // A sound cache of its own: decoded copies that another run left from older archives
        // stay valid (an archived source has no time to compare), and would be heard instead.
        std::string folder = (std::filesystem::temp_directory_path() / "sound_on_data_XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        cache_ = folder;
        Kavo::SetAppDataFolder(cache_.string());
        audio::set_master_volume(65535);
        ASSERT_EQ(audio::SoundDevice::create(device), audio::DS_OK);
        data.app.mSoundManager->SetVolume(1.0);
        music.SetVolume(0.5);
    }

    void TearDown() override {
        Kavo::SetAppDataFolder("");
        if (!cache_.empty())
            std::filesystem::remove_all(cache_);
    }

    void start_capture(uint64_t ms) { device->start_capture(size_t(ms * audio::kOutputRate / 1000)); }
    // Starts the effect (a stem below data\sounds) as a click would.
    void play_effect(const std::string& name) {
        std::string stem = "data\\sounds\\" + name;
        std::replace(stem.begin(), stem.end(), '/', '\\');
        Kavo::SoundManager& sounds = *data.app.mSoundManager;
        const int id = sounds.LoadSound(stem);
        ASSERT_GE(id, 0) << name;
        Kavo::SoundInstance* instance = sounds.GetSoundInstance(id);
        ASSERT_NE(instance, nullptr) << name;
        instance->Play(false, true);
    }

    platform::ManualClock clock_{1000};
    platform::ScopedClock scoped_{clock_};
    GameData data;
    Kavo::BassMusicInterface music{nullptr};
    std::unique_ptr<audio::SoundDevice> device;
    std::filesystem::path cache_;
};

TEST_F(SoundOnDataTest, EveryEffectLeavesHalfTheScaleForTheMusic) {
    const std::vector<std::string> effects = recipe_names("sounds/sounds.txt");
    ASSERT_GT(effects.size(), 40u);
    for (const std::string& effect : effects) {
        start_capture(1000); // the longest effect, a run of notes, lasts 0.75 s
        play_effect(effect);
        clock_.advance_ms(1000);
        const Measure m = measure(device->captured_frames());
        EXPECT_GT(m.peak, 1000) << effect << " is heard";
        EXPECT_LE(m.peak, kHalfScale) << effect;
    }
}

// A busy update of a farm day: the player's click lands on a thirsty plant with a ripe product and a
// pest on it, and so gathers the product, waters the plant and kills the pest (four sounds on one
// sample), while the same step puts out a product on another plant. The game starts each effect at
// most once per update, and all of these start at their loudest. Over the music, what the limiter
// receives stays below the rail: the limiter only rounds the peaks off, never squeezes the sum flat.
TEST_F(SoundOnDataTest, EffectsPiledOverTheMusicNeverReachTheRail) {
    ASSERT_TRUE(music.LoadMusic(0, "data/music/meadow_morning.ogg"));
    music.PlayMusic(0, 0, false);
    clock_.advance_ms(2000);
    // At a few moments of the music: where the sum peaks depends on where the music's waves stand.
    float loudest = 0;
    for (int moment = 0; moment < 6; ++moment) {
        start_capture(500); // the longest of the five, the watering, lasts 0.45 s
        for (const char* effect : {"product_harvest", "vegetation_pour", "bug_hit", "bug_die", "product_appear"})
            play_effect(effect);
        clock_.advance_ms(500 + 10 * moment);
        const float peak = device->captured_peak();
        EXPECT_LT(peak, 32767.0f) << "what the limiter receives, moment " << moment;
        loudest = std::max(loudest, peak);
    }
    EXPECT_GT(loudest, float(kHalfScale)) << "a busy moment";
}

// A click whose move, press and release reach the game in one update plays the button's "activated",
// "selected" and "deselected" sounds on one sample: with the music off they stay below the soft
// limiter's knee (-2.5 dBFS), so the click is heard as it was made.
TEST_F(SoundOnDataTest, OneClicksButtonSoundsTogetherStayBelowTheLimitersKnee) {
    start_capture(200);
    for (const char* state : {"activated", "selected", "deselected"})
        play_effect(std::string("buttons/simple_button_") + state);
    clock_.advance_ms(200);
    EXPECT_LT(measure(device->captured_frames()).peak, int(audio::kLimiterKnee));
}

TEST_F(SoundOnDataTest, EveryTrackLeavesHalfTheScaleAndEndsOnSilence) {
    std::set<std::string> tracks;
    for (const char* list : {"data/music/menu_list.txt", "data/music/game_list.txt"}) {
        std::istringstream lines(GameData::read(list));
        for (std::string track; std::getline(lines, track);)
            tracks.insert(track);
    }
    ASSERT_GE(tracks.size(), 3u);
    int id = 0;
    for (const std::string& track : tracks) {
        ASSERT_TRUE(music.LoadMusic(id, track)) << track;
        start_capture(120000);
        music.PlayMusic(id, 0, true); // once, as the play list plays it
        // Steps of 10 ms: the capture ends at most 10 ms after the track stopped.
        uint64_t ms = 0;
        for (; music.IsPlaying(id) && ms < 120000; ms += 10)
            clock_.advance_ms(10);
        ASSERT_LT(ms, 120000u) << track << " ends";
        const std::vector<int16_t> out = device->captured_frames();
        const Measure m = measure(out);
        EXPECT_GT(m.peak, 2000) << track << " is heard";
        EXPECT_LE(m.peak, kHalfScale) << track;
        // Where the track stops, it has faded: its last 20 ms (and the moment since) are all
        // but silent. A module fades in ticks, so its last sample above zero is the quiet
        // end of a fade, not a stop: this looks where the track stops.
        const size_t last_30_ms = 2 * 1323;
        ASSERT_GT(out.size(), last_30_ms) << track;
        EXPECT_LT(measure(out, out.size() - last_30_ms).peak, 64) << track << " stops on a step";
        if (track.ends_with(".mod")) {
            // Both sides as loud (within 1 dB), and no offset to speak of.
            double sum[2] = {0, 0}, squares[2] = {0, 0};
            for (size_t i = 0; i < out.size(); ++i) {
                sum[i % 2] += out[i];
                squares[i % 2] += double(out[i]) * out[i];
            }
            EXPECT_NEAR(10 * std::log10(squares[1] / squares[0]), 0.0, 1.0) << track << ": right over left, dB";
            for (int side : {0, 1})
                EXPECT_LT(std::fabs(sum[side] / double(out.size() / 2)), 8.0) << track << " side " << side;
        }
        music.UnloadMusic(id++);
    }
}

// Every effect the archives hold as Ogg Vorbis decodes to the length of the sound it was made from
// (its WAV twin), and starts and ends at silence.
TEST_F(SoundOnDataTest, EveryOggEffectDecodesToItsSourcesLengthAndEndsOnSilence) {
    const std::map<std::string, std::string> twins = ogg_effect_twins(DATA_SOURCES, AUDIOBUILD_TOOL, cache_);
    ASSERT_GT(twins.size(), 10u);
    for (const auto& [effect, wav] : twins) {
        ASSERT_GT(wav.size(), 44u) << effect;
        const std::string ogg = GameData::read("data/sounds/" + effect + ".ogg");
        ASSERT_FALSE(ogg.empty()) << effect;
        Kavo::MemorySoundReader reader(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size());
        struct : Kavo::SoundSink {
            uint8_t* CreateAndLock(const audio::PcmFormat&, uint32_t bytes) override {
                data.assign(bytes / 2, 0);
                return reinterpret_cast<uint8_t*>(data.data());
            }
            bool Unlock() override { return true; }
            std::vector<int16_t> data;
        } sink;
        ASSERT_TRUE(Kavo::DecodeOGG(reader, sink)) << effect;
        EXPECT_EQ(sink.data.size() * 2, wav.size() - 44) << effect << ": decoded bytes against its source's";
        ASSERT_FALSE(sink.data.empty()) << effect;
        // A step is a sample far from zero where the sound begins or ends; the coding's own noise
        // there stays far below 1% of full scale.
        EXPECT_LT(std::abs(int(sink.data.front())), 328) << effect << " starts on a step";
        EXPECT_LT(std::abs(int(sink.data.back())), 328) << effect << " ends on a step";
    }
}

} // namespace
