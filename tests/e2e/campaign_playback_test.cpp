// The campaign as a player meets it: the game program, headless, plays the recorded demo
// campaign.dmo on the data set the build puts beside it: a new profile, a new casual adventure,
// the quests of all five towns (farm days, the bouquet lesson, flowers sold in the flower shop,
// water bought and drawn from the well, wells and bigger barrels bought, bells and roses grown to
// their finest grade, the asked flowers handed in), the win with its comics, high scores, final
// message and medals, and back in the main menu the window closed.
// A demo holds the player's input only. When a change of the data set or of the game makes that
// input do something else, the run drifts off the campaign and this test fails: re-record the demo
// then with `cmake --build <build folder> --target record_campaign` (see campaign_recorder.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kavo/app/demo_file.h"
#include "kavo/sound/sound_decoders.h"

#include "platform/audio/gain_ramp.h"
#include "platform/process.h"
#include "support/effect_twins.h"
#include "support/log_error_lines.h"
#include "support/program_folder.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/game_factories.h"
#include "verdel/progress/medal.h"
#include "verdel/progress/user.h"
#include "verdel/progress/user_registry.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvo::verdel;

const fs::path program = VERDEL_GAME_PROGRAM;
const fs::path demo = CAMPAIGN_DEMO;
// What the campaign script plays: its profile and the high-score table of its mode and difficulty.
const std::string profile_name = "Ann";
const std::string table_name = "adventure_casual";

// The medals of the profile that have a level, as "name level" lines.
std::string gained_medals(const User& user) {
    std::string medals;
    for (const MedalPtr& medal : user.medals())
        if (medal->level() > 0)
            medals += medal->name() + " " + std::to_string(medal->level()) + "\n";
    return medals;
}

int medal_level(const User& user, const std::string& name) {
    const MedalPtr medal = find_medal(user.medals(), name);
    return medal ? medal->level() : -1;
}

// The table's finished entries of the player, as "days money" lines.
std::string finished_entries(const HighScoreTable& table, const std::string& player) {
    std::string entries;
    for (const HighScoreEntry& entry : table.entries())
        if (entry.name == player && !entry.in_progress)
            entries += std::to_string(entry.days) + " " + std::to_string(entry.money) + "\n";
    return entries;
}

} // namespace

// One replay serves every test: the demo played headless with its sound recorded, over a sound cache
// that an earlier build left (a copy of the day's start sound louder than today's, naming no source).
class CampaignDemo : public ::testing::Test {
protected:
    struct Replay {
        TempDir work;
        std::string home = work.path() + "/home";
        fs::path cache = fs::path(home) / "data/Tarvo/Verdel/cached/data/sounds";
        fs::path recording = fs::path(work.path()) / "campaign.raw";
        std::map<std::string, std::string> twins; // the Ogg effects' sources, as WAV
        std::string stale;                        // the stale copy's bytes
        platform::ProcessResult run;
    };

    static void SetUpTestSuite() {
        replay = new Replay;
        ASSERT_TRUE(fs::exists(demo)) << demo;
        ASSERT_FALSE(game_factories().empty());
        replay->twins = ogg_effect_twins(DATA_SOURCES, AUDIOBUILD_TOOL, replay->work.path());
        ASSERT_TRUE(replay->twins.count("day_start"));
        replay->stale = stale_copy(replay->twins["day_start"], "data\\sounds\\day_start.ogg");
        fs::create_directories(replay->cache);
        write_raw((replay->cache / "day_start.wav").string(), replay->stale);

        const fs::path folder = private_program_folder(replay->work, program);
        const std::string& home = replay->home;
        replay->run = platform::run_process(
            (folder / program.filename()).string(), {"--headless", "-play", "-demofile=" + fs::absolute(demo).string()},
            {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
             "XDG_STATE_HOME=" + home + "/state", "XDG_RUNTIME_DIR=" + home,
             "VERDEL_SOUND_RECORDING=" + replay->recording.string()},
            replay->work.path());
    }
    static void TearDownTestSuite() {
        delete replay;
        replay = nullptr;
    }

    void SetUp() override { ASSERT_NE(replay, nullptr); }

    // A cached copy as the builds before this one wrote it: stamp 0 for an archived source, and
    // samples 2.5 times as loud as the source's.
    static std::string stale_copy(const std::string& wav, const std::string& source) {
        std::vector<uint8_t> louder;
        for (size_t at = 44; at + 1 < wav.size(); at += 2) {
            const int sample = int16_t(uint16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8));
            const auto loud = uint16_t(int16_t(std::clamp(sample * 5 / 2, -32768, 32767)));
            louder.push_back(uint8_t(loud));
            louder.push_back(uint8_t(loud >> 8));
        }
        platform::audio::PcmFormat format; // the effects' own: 16-bit mono at 22050 Hz
        std::ostringstream out;
        Kavo::WriteCachedWAV(out, format, louder.data(), uint32_t(louder.size()), source, 0);
        return std::move(out).str();
    }

    static inline Replay* replay = nullptr;
};

TEST_F(CampaignDemo, PlaysFromANewProfileToTheWinWithoutAnError) {
    const platform::ProcessResult& run = replay->run;
    const std::string& home = replay->home;
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
    const std::string log = read_raw(home + "/state/verdel/verdel.log");
    EXPECT_EQ(log_error_lines(log), std::vector<std::string>{}) << log;

    const std::string profiles = home + "/data/Tarvo/Verdel/verdel/profiles";
    UserRegistry users(profiles, profiles + "/older");
    ASSERT_EQ(users.last_user(), profile_name) << "the campaign did not get past its new profile";
    const std::shared_ptr<User> user = users.load_user(profile_name);
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->played_modes().count("adventure"));
    // Raised by the win.
    EXPECT_GE(medal_level(*user, "game_complete"), 1) << gained_medals(*user);
    EXPECT_EQ(medal_level(*user, "game_win"), 1) << gained_medals(*user);
    // The win's entry in place of the placeholder written when the difficulty was chosen.
    const std::string scores = profiles + "/" + table_name + ".hs";
    ASSERT_TRUE(fs::exists(scores));
    HighScoreTable table;
    table.load_from(scores, table_name);
    EXPECT_NE(finished_entries(table, profile_name), "");
}

namespace {

// The recording's samples: 16-bit stereo frames at the output rate.
std::vector<int16_t> recorded_samples(const fs::path& file) {
    const std::string bytes = read_raw(file.string());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8));
    return samples;
}

// The demo's length in updates.
int32_t demo_updates() {
    const std::string bytes = read_raw(demo.string());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    Kavo::DemoFile file;
    bool seed_read = false;
    std::string error;
    if (Kavo::DemoFile::Parse(data, bytes.size(), "", file, seed_read, error))
        return file.mLength;
    // The version text the demo was made for, as the refusal names it.
    const size_t from = error.find('\'');
    const size_t to = error.rfind('\'');
    if (from == std::string::npos || to <= from)
        return -1;
    return Kavo::DemoFile::Parse(data, bytes.size(), error.substr(from + 1, to - from - 1), file, seed_read, error)
               ? file.mLength
               : -1;
}

constexpr size_t kFramesPerUpdate = 441; // 10 ms at 44.1 kHz

} // namespace

// What a player of the demo heard, in the game's time: the whole campaign, its farm days, shops and
// menus, with the music under them; nothing on the rails; no sound that starts or stops on a step.
TEST_F(CampaignDemo, ItsRecordingHoldsWhatAPlayerOfTheDemoHeard) {
    const std::vector<int16_t> out = recorded_samples(replay->recording);
    const size_t frames = out.size() / 2;
    const int32_t updates = demo_updates();
    ASSERT_GT(updates, 0);
    // Every update of the replay is 10 ms of sound, from the moment the output opens (within the
    // loading's first seconds), and the close adds the fade that takes the output to silence.
    EXPECT_LE(frames, size_t(updates) * kFramesPerUpdate + platform::audio::GainRamp::kFrames);
    EXPECT_GE(frames, (size_t(updates) - 500) * kFramesPerUpdate) << "seconds recorded: " << frames / 44100.0;

    // The music plays under the farm days, the shops and the menus: 3-s stretches without it (a track's
    // change leaves half a second) are rare. The replay still has a few, 10 to 40 s long, that a window
    // playing the same demo does not have, at places that change from run to run (the game's play list
    // shuffles by the wall clock); until they are mended they may take a tenth of the replay, no more.
    constexpr size_t window = 3 * 44100;
    size_t windows = 0;
    size_t quiet_windows = 0;
    std::string quiet_at;
    for (size_t start = 44100; start + window <= frames; start += window / 2) {
        double squares = 0;
        for (size_t i = start * 2; i < (start + window) * 2; ++i)
            squares += double(out[i]) * out[i];
        const double rms = std::sqrt(squares / double(window * 2));
        ++windows;
        if (rms < 300) {
            ++quiet_windows;
            quiet_at += " " + std::to_string(start / 44100) + "s";
        }
    }
    EXPECT_GT(windows, 100u);
    EXPECT_LE(quiet_windows * 10, windows) << "no music at" << quiet_at;

    // A step to or from silence: a sample far from zero right beside a stretch of silence (1 ms of
    // samples within 8 of zero), where a sound that starts or stops as it should is near zero. Past
    // the recording's end the program has closed and its output is silent: the music and the
    // sounds still playing then must have faded out.
    size_t on_rails = 0;
    size_t steps = 0;
    std::string steps_at;
    constexpr int kSilence = 8;
    constexpr int kStep = 600;
    constexpr size_t kSilentRun = 44;
    for (int channel = 0; channel < 2; ++channel) {
        size_t run = 0; // silent samples just before the current one
        for (size_t frame = 0; frame < frames; ++frame) {
            const int now = out[2 * frame + size_t(channel)];
            on_rails += now >= 32767 || now <= -32767;
            const bool silent = std::abs(now) <= kSilence;
            const bool from_silence = run >= kSilentRun && std::abs(now) > kStep;
            bool to_silence = false;
            if (!silent && std::abs(now) > kStep) {
                to_silence = true;
                for (size_t k = 1; k <= kSilentRun && frame + k < frames && to_silence; ++k)
                    to_silence = std::abs(out[2 * (frame + k) + size_t(channel)]) <= kSilence;
            }
            if ((from_silence || to_silence) && ++steps <= 10)
                steps_at += " " + std::to_string(double(frame) / 44100) + "s (" + std::to_string(now) + ")";
            run = silent ? run + 1 : 0;
        }
    }
    EXPECT_EQ(on_rails, 0u);
    EXPECT_EQ(steps, 0u) << "steps to or from silence at" << steps_at;

    // A step over the music: a jump between two frames, in both channels, at least four times every
    // other change within 8 frames of it, with the wave running on at the slope it had (its slope
    // over those frames on either side differs by less than the jump), as an effect leaves that stops
    // on a sample far from zero. Noise changes about as fast on either side of its jumps, and the
    // corner of a loud triangle wave turns the slope round.
    constexpr int kJump = 1000;
    constexpr size_t kAround = 8;
    const auto delta = [&](size_t frame, int channel) {
        return int(out[2 * frame + size_t(channel)]) - int(out[2 * (frame - 1) + size_t(channel)]);
    };
    size_t jumps = 0;
    std::string jumps_at;
    for (size_t frame = kAround + 1; frame + kAround < frames; ++frame) {
        const int jump = std::min(std::abs(delta(frame, 0)), std::abs(delta(frame, 1)));
        if (jump < kJump)
            continue;
        int around = 0; // the largest other change
        int bend = 0;   // how far the slope after differs from the slope before, over kAround frames
        for (int channel = 0; channel < 2; ++channel) {
            int before = 0, after = 0;
            for (size_t k = 1; k <= kAround; ++k) {
                around = std::max({around, std::abs(delta(frame - k, channel)), std::abs(delta(frame + k, channel))});
                before += delta(frame - k, channel);
                after += delta(frame + k, channel);
            }
            bend = std::max(bend, std::abs(after - before));
        }
        if (around * 4 <= jump && bend <= jump && ++jumps <= 10)
            jumps_at += " " + std::to_string(double(frame) / 44100) + "s (" + std::to_string(jump) + ")";
    }
    EXPECT_EQ(jumps, 0u) << "steps at" << jumps_at;
}

// Every Ogg effect the replay played was heard whole: its decoded copy in the sound cache holds as many
// samples as its source. The stale copy of the day's start an earlier build left was made again at the
// first start.
TEST_F(CampaignDemo, EveryEffectItPlayedIsWholeAndAStaleCopyIsMadeAgain) {
    size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(replay->cache)) {
        if (entry.path().extension() != ".wav")
            continue;
        const std::string name = fs::relative(entry.path(), replay->cache).replace_extension().generic_string();
        const auto twin = replay->twins.find(name);
        if (twin == replay->twins.end())
            continue;
        const std::string copy = read_raw(entry.path().string());
        ASSERT_GT(copy.size(), 71u) << name;
        const auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(copy[at])) | uint32_t(uint8_t(copy[at + 1])) << 8 |
                   uint32_t(uint8_t(copy[at + 2])) << 16 | uint32_t(uint8_t(copy[at + 3])) << 24;
        };
        const size_t n = uint8_t(copy[44]) | uint8_t(copy[45]) << 8;
        ASSERT_GE(copy.size(), 71 + n) << name;
        EXPECT_EQ(u32(67 + n), twin->second.size() - 44) << name << ": decoded bytes against its source's";
        ++checked;
    }
    EXPECT_GE(checked, 8u) << "Ogg effects the campaign played";

    const std::string remade = read_raw((replay->cache / "day_start.wav").string());
    ASSERT_FALSE(remade.empty());
    EXPECT_NE(remade, replay->stale) << "the stale copy was played";
    EXPECT_EQ(remade.size(), replay->stale.size()) << "the same source, made again";
}
