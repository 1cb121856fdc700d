// The game program itself, started headless on the data set the build puts beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/log_error_lines.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"

namespace {

const std::filesystem::path program = VERDEL_GAME_PROGRAM;

// Runs the program with its per-user folders in `home`; the exit code, -1 when it did not exit.
int run_game(const TempDir& home, const std::vector<std::string>& arguments) {
    const platform::ProcessResult result =
        platform::run_process(program.string(), arguments,
                              {"XDG_DATA_HOME=" + home.path() + "/data", "XDG_CONFIG_HOME=" + home.path() + "/config",
                               "XDG_RUNTIME_DIR=" + home.path()},
                              home.path());
    return result.started && result.signal == 0 ? result.exit_code : -1;
}

std::filesystem::path user_config_file(const TempDir& home) {
    return std::filesystem::path(home.path()) / "data/Tarvo/Verdel/verdel/config/config_user.cfg.xml";
}

} // namespace

// One test, so that no two runs share the program folder's log at once.
TEST(GameProgram, StartsOnTheDataSetShutsDownCleanlyAndKeepsTheScreenModeInUse) {
    struct Case {
        const char* headless_option; // without it the environment makes it headless
        bool full_screen;
    };
    for (const Case& run : {Case{"--headless", true}, Case{"", false}}) {
        SCOPED_TRACE(run.headless_option);
        TempDir home;
        std::filesystem::create_directories(user_config_file(home).parent_path());
        std::ofstream(user_config_file(home)) << "<root><options full_screen=\"" << (run.full_screen ? "true" : "false")
                                              << "\"/></root>";
        std::vector<std::string> arguments{"--quit-after=1000"};
        if (*run.headless_option)
            arguments.push_back(run.headless_option);
        ASSERT_EQ(run_game(home, arguments), 0);

        const std::string log = read_raw(program.parent_path() / "verdel.log");
        EXPECT_NE(log.find("System's product path: " + home.path() + "/data/Tarvo/Verdel/verdel/"), std::string::npos)
            << log;
        EXPECT_EQ(log_error_lines(log), std::vector<std::string>{}) << log;
        const std::string written = read_raw(user_config_file(home));
        EXPECT_NE(written.find(std::string("full_screen=\"") + (run.full_screen ? "1" : "0") + "\""), std::string::npos)
            << written;
        EXPECT_NE(written.find("music_volume=\"50\""), std::string::npos) << written;
    }
}
