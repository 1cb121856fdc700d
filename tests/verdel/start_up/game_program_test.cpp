// The game program itself, started headless on the data set the build puts beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/log_error_lines.h"
#include "support/private_program_folder.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/stream_bytes.h"

using tarvo::test::Bytes;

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

// A logout or a kill asks the game to end: it ends as its window's close button ends it, writing
// the profile and the settings, with exit code 0.
TEST(GameProgram, ATerminationSignalEndsTheGameThroughItsOrdinaryShutdown) {
    namespace fs = std::filesystem;
    const TempDir work;
    const fs::path folder = private_program_folder(work, program);
    const std::string home = work.path() + "/home";
    const fs::path profiles = home + "/data/Tarvo/Verdel/verdel/profiles";
    const fs::path settings = home + "/data/Tarvo/Verdel/verdel/config/config_user.cfg.xml";
    // One profile with a file of the older kind: the ordinary shutdown writes it anew.
    fs::create_directories(profiles / "0");
    write_raw(profiles / "users.id", Bytes().header().i32(1).i32(1).str("ann").str("0").data);
    write_raw(profiles / "0/user.dat", Bytes().header().i32(0).i32(0).data);

    platform::ChildProcess game(
        (folder / program.filename()).string(), {"--headless"},
        {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config", "XDG_RUNTIME_DIR=" + home},
        work.path());
    ASSERT_TRUE(game.started());
    // The main menu logs the only profile in by itself.
    bool logged_in = false;
    for (int waited = 0; waited < 1200 && !logged_in; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        logged_in = fs::exists(profiles / "last_logged_user.dat");
    }
    ASSERT_TRUE(game.send_signal(logged_in ? SIGTERM : SIGKILL)) << "the game ended by itself";
    ASSERT_TRUE(logged_in) << "the game did not log its profile in";
    const platform::ProcessResult result = game.wait();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 0);

    tarvo::test::MemoryIn in(read_raw(profiles / "0/user.dat"));
    in.stream.read_header();
    int32_t version = 0;
    in.stream.read_int32(version);
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(fs::exists(settings));
}
