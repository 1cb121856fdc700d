// The campaign as a player meets it: the game program, headless, plays the recorded demo
// campaign.dmo on the data set the build puts beside it, from a new profile to the win.
// A demo holds the player's input only. When a change of the data set or of the game makes that
// input do something else, the run drifts off the campaign and this test fails: re-record the demo
// then with `cmake --build <build folder> --target record_campaign` (see campaign_recorder.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process.h"
#include "support/log_error_lines.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/io/ifstream.h"
#include "verdel/model/game_factories.h"
#include "verdel/model/high_score_table.h"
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

// A program folder of the run's own, the program linked in beside the data set it reads, so that
// the log the program writes in its folder is this run's alone.
fs::path private_program_folder(const TempDir& work) {
    const fs::path folder = fs::path(work.path()) / "program";
    fs::create_directories(folder);
    std::error_code linked;
    fs::create_hard_link(program, folder / program.filename(), linked);
    if (linked)
        fs::copy_file(program, folder / program.filename());
    for (const char* data : {"main.pak", "xml.pak", "data"})
        fs::create_symlink(program.parent_path() / data, folder / data);
    return folder;
}

int medal_level(const User& user, const std::string& name) {
    const MedalPtr medal = find_medal(user.medals(), name);
    return medal ? medal->level() : -1;
}

} // namespace

TEST(CampaignDemo, PlaysFromANewProfileToTheWinWithoutAnError) {
    ASSERT_TRUE(fs::exists(demo)) << demo;
    ASSERT_FALSE(game_factories().empty());
    const TempDir work;
    const fs::path folder = private_program_folder(work);
    const std::string home = work.path() + "/home";
    const platform::ProcessResult run = platform::run_process(
        (folder / program.filename()).string(), {"--headless", "-play", "-demofile=" + fs::absolute(demo).string()},
        {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home},
        work.path());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
    const std::string log = read_raw((folder / "verdel.log").string());
    EXPECT_EQ(log_error_lines(log), std::vector<std::string>{}) << log;

    const std::string profiles = home + "/data/Tarvo/Verdel/verdel/profiles";
    UserRegistry users(profiles, profiles + "/older");
    ASSERT_EQ(users.last_user(), profile_name) << "the campaign did not get past its new profile";
    const std::shared_ptr<User> user = users.load_user(profile_name);
    ASSERT_NE(user, nullptr);
    EXPECT_GE(medal_level(*user, "game_complete"), 1) << "the campaign was not completed";
    EXPECT_EQ(medal_level(*user, "game_win"), 1) << "the campaign was not won";

    const std::string table_file = profiles + "/" + table_name + ".hs";
    ASSERT_TRUE(fs::exists(table_file));
    HighScoreTable table;
    table.load_from(table_file, table_name);
    const std::vector<HighScoreEntry>& entries = table.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const HighScoreEntry& entry) {
        return entry.name == profile_name && !entry.in_progress;
    })) << "the high scores hold no finished game of the profile";
}
