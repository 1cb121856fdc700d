#include "tarvo/player_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tarvo/log_file_buf.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"

using platform::ReplaceStep;

TEST(PlayerFile, MakesMissingFoldersAndWritesTheFile) {
    TempDir dir;
    const std::string file = dir / "profiles/0/user.dat";
    const tarvo::SaveResult result = tarvo::save_player_file(file, "bytes");
    EXPECT_TRUE(result);
    EXPECT_EQ(result.file_name, file);
    EXPECT_EQ(read_raw(file), "bytes");
}

// A folder that cannot be made is named by its own reason, not by the missing folder's: here a
// link to nowhere stands in its place (permissions do not stop the tests' user).
TEST(PlayerFile, AFolderThatCannotBeMadeGivesItsOwnReason) {
    TempDir dir;
    std::filesystem::create_directory_symlink(dir / "nowhere", dir / "profiles");
    const tarvo::SaveResult result = tarvo::save_player_file(dir / "profiles/0/user.dat", "bytes");
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.reason.starts_with("making its folder: ")) << result.reason;
}

TEST(PlayerFile, AFailureIsLoggedWithTheFileAndTheSystemsReasonAndTheCallerCanTell) {
    TempDir dir;
    const std::string file = dir / "users.id";
    write_raw(file, "old");
    const struct {
        ReplaceStep step;
        int error;
        const char* reason;
    } cases[] = {{ReplaceStep::write, ENOSPC, "write: No space left on device"},
                 {ReplaceStep::sync, EIO, "flush: Input/output error"},
                 {ReplaceStep::rename, EACCES, "rename: Permission denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const WriteFaults faults(c.step, 1, c.error);
        tarvo::LogCapture log;
        const tarvo::SaveResult result = tarvo::save_player_file(file, "new");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.message(), "Could not write " + file + ": " + c.reason);
        EXPECT_NE(log.text().find(result.message()), std::string::npos) << log.text();
        EXPECT_EQ(read_raw(file), "old");
    }
}

TEST(PlayerFile, RecoveryTakesACompleteTemporaryOfALostFileAndLogsIt) {
    TempDir dir;
    const std::string file = dir / "slots.dat";
    write_raw(file + ".tmp", "complete");
    tarvo::LogCapture log;
    tarvo::recover_player_file(file, [](const std::string& name) { return read_raw(name) == "complete"; });
    EXPECT_EQ(read_raw(file), "complete");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_NE(log.text().find(file), std::string::npos) << log.text();
}

// At start-up the temporaries that kills left are settled for every player file at once, not
// only for the files that happen to be read.
TEST(PlayerFile, TheSweepRemovesTemporariesBesideTheirFilesAndLeavesTheRestToTheirLoaders) {
    TempDir dir;
    std::filesystem::create_directories(dir / "pub/profiles/0/saved_games/adventure");
    const std::string beside = dir / "pub/profiles/0/saved_games/adventure/autosave.game";
    const std::string alone = dir / "pub/profiles/1/user.dat";
    const std::string empty = dir / "pub/config/properties.xml";
    write_raw(beside, "whole");
    write_raw(beside + ".tmp", "half");
    std::filesystem::create_directories(dir / "pub/profiles/1");
    write_raw(alone + ".tmp", "maybe whole");
    std::filesystem::create_directories(dir / "pub/config");
    write_raw(empty + ".tmp", "");
    write_raw(dir / "pub/notes.tmp.txt", "not ours");
    tarvo::LogCapture log;
    tarvo::sweep_player_files(dir.path());
    EXPECT_FALSE(std::filesystem::exists(beside + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(empty + ".tmp"));
    EXPECT_EQ(read_raw(beside), "whole");
    EXPECT_EQ(read_raw(alone + ".tmp"), "maybe whole") << "its loader judges whether it reads";
    EXPECT_TRUE(std::filesystem::exists(dir / "pub/notes.tmp.txt"));
    EXPECT_NE(log.text().find(beside + ".tmp"), std::string::npos) << log.text();
}
