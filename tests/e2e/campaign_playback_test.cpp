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

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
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

TEST(CampaignDemo, PlaysFromANewProfileToTheWinWithoutAnError) {
    ASSERT_TRUE(fs::exists(demo)) << demo;
    ASSERT_FALSE(game_factories().empty());
    const TempDir work;
    const fs::path folder = private_program_folder(work, program);
    const std::string home = work.path() + "/home";
    const platform::ProcessResult run = platform::run_process(
        (folder / program.filename()).string(), {"--headless", "-play", "-demofile=" + fs::absolute(demo).string()},
        {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config", "XDG_STATE_HOME=" + home + "/state",
         "XDG_RUNTIME_DIR=" + home},
        work.path());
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
