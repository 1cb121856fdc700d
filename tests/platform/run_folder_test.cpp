// The run folders of runs without a home folder that ended without removing them (killed) are
// cleared by a later start; those of live runs, of runs still making them and anything else stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/home_folder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(RunFolders, OnlyThoseOfEndedRunsAreRemoved) {
    const TempDir temp;
    const fs::path root = temp.path();
    for (const char* folder : {"verdel-run-ended", "verdel-run-live", "verdel-run-making", "other-run"}) {
        fs::create_directories(root / folder / ".local/state");
        std::ofstream(root / folder / ".local/state/verdel.log") << "log";
    }
    for (const char* folder : {"verdel-run-ended", "verdel-run-live", "other-run"})
        std::ofstream(root / folder / "running");
    fs::create_directory_symlink(root / "verdel-run-ended", root / "verdel-run-link");
    // The live run's lock, held by another open file as the run's own process holds it.
    const int live = ::open((root / "verdel-run-live/running").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

    platform::remove_ended_run_folders(temp.path());
    EXPECT_FALSE(fs::exists(root / "verdel-run-ended"));
    EXPECT_TRUE(fs::exists(root / "verdel-run-live/.local/state/verdel.log"));
    EXPECT_TRUE(fs::exists(root / "verdel-run-making/.local/state/verdel.log"));
    EXPECT_TRUE(fs::exists(root / "other-run/running"));
    EXPECT_TRUE(fs::is_symlink(root / "verdel-run-link"));

    // Its run ended: the next start clears it.
    ::close(live);
    platform::remove_ended_run_folders(temp.path() + "/");
    EXPECT_FALSE(fs::exists(root / "verdel-run-live"));
    EXPECT_TRUE(fs::exists(root / "verdel-run-making"));
}
