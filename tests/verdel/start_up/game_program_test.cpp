// The game program itself, started headless on the data set the build puts beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/log_error_lines.h"
#include "support/program_folder.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"
#include "tarvo/stream_bytes.h"

using tarvo::test::Bytes;

namespace {

namespace fs = std::filesystem;

const fs::path program = VERDEL_GAME_PROGRAM;

// Runs `path` (the program unless told) with its per-user folders in `home` and the `extra` environment values;
// the exit code, -1 when it did not exit.
int run_game(const TempDir& home, const std::vector<std::string>& arguments, const fs::path& path = program,
             const std::vector<std::string>& extra = {}) {
    std::vector<std::string> environment{"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path() + "/data",
                                         "XDG_CONFIG_HOME=" + home.path() + "/config",
                                         "XDG_STATE_HOME=" + home.path() + "/state", "XDG_RUNTIME_DIR=" + home.path()};
    environment.insert(environment.end(), extra.begin(), extra.end());
    const platform::ProcessResult result = platform::run_process(path.string(), arguments, environment, home.path());
    return result.started && result.signal == 0 ? result.exit_code : -1;
}

std::string log_of(const TempDir& home) { return read_raw(home.path() + "/state/verdel/verdel.log"); }

fs::path user_config_file(const TempDir& home) {
    return fs::path(home.path()) / "data/Tarvo/Verdel/verdel/config/config_user.cfg.xml";
}

// A program folder of the test's own: the program linked in, the archives and the data folder
// copied, then `change` applied to the folder.
fs::path program_folder_copy(const TempDir& work, const std::function<void(const fs::path&)>& change = {}) {
    const fs::path folder = fs::path(work.path()) / "program";
    link_program_into(program, folder);
    for (const char* data : {"main.pak", "xml.pak", "data"})
        fs::copy(program.parent_path() / data, folder / data, fs::copy_options::recursive);
    if (change)
        change(folder);
    return folder;
}

// Every entry of the folder with its time and, for files, size and (the program's aside) content.
std::map<std::string, std::string> folder_state(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string& described = state[fs::relative(entry.path(), folder).string()];
        described = std::to_string(entry.last_write_time().time_since_epoch().count());
        if (entry.is_regular_file())
            described += " " + std::to_string(entry.file_size());
        if (entry.is_regular_file() && entry.path().filename() != program.filename())
            described += " " + std::to_string(std::hash<std::string>()(read_raw(entry.path().string())));
    }
    return state;
}

} // namespace

// One test, so that no two runs share the program at once.
TEST(GameProgram, StartsOnTheDataSetShutsDownCleanlyAndKeepsTheScreenModeInUse) {
    struct Case {
        const char* headless_option; // without it the environment makes it headless
        bool full_screen;
    };
    for (const Case& run : {Case{"--headless", true}, Case{"", false}}) {
        SCOPED_TRACE(run.headless_option);
        TempDir home;
        fs::create_directories(user_config_file(home).parent_path());
        std::ofstream(user_config_file(home)) << "<root><options full_screen=\"" << (run.full_screen ? "true" : "false")
                                              << "\"/></root>";
        std::vector<std::string> arguments{"--quit-after=1000"};
        if (*run.headless_option)
            arguments.push_back(run.headless_option);
        ASSERT_EQ(run_game(home, arguments), 0);

        const std::string log = log_of(home);
        EXPECT_NE(log.find("System's product path: " + home.path() + "/data/Tarvo/Verdel/verdel/"), std::string::npos)
            << log;
        EXPECT_EQ(log_error_lines(log), std::vector<std::string>{}) << log;
        const std::string written = read_raw(user_config_file(home));
        EXPECT_NE(written.find(std::string("full_screen=\"") + (run.full_screen ? "1" : "0") + "\""), std::string::npos)
            << written;
        EXPECT_NE(written.find("music_volume=\"50\""), std::string::npos) << written;
    }
}

// Installed in a folder it may not write, the game runs and writes nothing there: its log, the
// properties and configuration it writes back go to the per-user folders.
TEST(GameProgram, RunsFromAReadOnlyProgramFolderAndWritesNothingThere) {
    TempDir work;
    const fs::path folder = program_folder_copy(work);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink() && entry.path().filename() != program.filename())
            fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::map<std::string, std::string> before = folder_state(folder);

    TempDir home;
    for (int run = 0; run < 2; ++run) // the second run reads back what the first wrote
        ASSERT_EQ(run_game(home, {"--headless", "--quit-after=300"}, folder / program.filename()), 0);
    EXPECT_EQ(folder_state(folder), before);
    const std::string log = log_of(home);
    EXPECT_EQ(log_error_lines(log), std::vector<std::string>{}) << log;
    EXPECT_TRUE(fs::exists(user_config_file(home)));
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

// A headless run loads no SDL, whose libraries would cost every start their loading: the program
// links none of it and no headless path calls it (the first SDL call would load it). The dynamic
// loader's own account of the files it maps says so.
TEST(GameProgram, AHeadlessRunLoadsNoSdl) {
    TempDir home;
    ASSERT_EQ(run_game(home, {"--headless", "--quit-after=300"}, program,
                       {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + home.path() + "/loaded"}),
              0);
    std::string loaded;
    for (const fs::directory_entry& entry : fs::directory_iterator(home.path()))
        if (entry.path().filename().string().starts_with("loaded."))
            loaded += read_raw(entry.path().string());
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << "the loader gave no account";
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos) << loaded;
}

// A missing or damaged archive: the game's title, a sentence naming the file, and a failure exit.
TEST(GameProgram, AMissingOrDamagedArchiveIsNamedToThePlayerAndTheExitFails) {
    for (const char* archive : {"xml.pak", "main.pak"}) {
        for (const Damage damage : all_damages) {
            SCOPED_TRACE(std::string(archive) + " " + damage_name(damage));
            if (damage == Damage::flip)
                continue; // a flipped byte may lie in a picture; the archive's table still reads
            TempDir work;
            const fs::path folder =
                program_folder_copy(work, [&](const fs::path& f) { damage_file((f / archive).string(), damage); });
            TempDir home;
            EXPECT_EQ(run_game(home, {"--headless", "--quit-after=300"}, folder / program.filename()), 1);
            const std::string log = log_of(home);
            EXPECT_NE(log.find(std::string("Verdel cannot start: its data file \"") + archive +
                               "\" is missing or damaged"),
                      std::string::npos)
                << log;
        }
    }
}

// A start that fails after the fatal-error box ends with a failure exit: an unknown option, a demo
// that cannot be read.
TEST(GameProgram, AnUnknownOptionOrAnUnreadableDemoEndsWithAFailureExit) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--headless", "-bogus"},
          std::vector<std::string>{"--headless", "-play", "-demofile=none.dmo"}}) {
        SCOPED_TRACE(arguments.back());
        TempDir home;
        EXPECT_EQ(run_game(home, arguments), 1);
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
    const bool logged_in = wait_for_profile_logged_in(profiles);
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
