#include "tarvo/player_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
// only for the files that happen to be read: one beside its file or empty is removed; one of a file
// written for the first time is judged by its kind, taken into place whole, kept aside damaged (the
// only copy of its bytes), and left alone when it is of no kind the game writes.
TEST(PlayerFile, TheSweepSettlesEveryTemporaryThatAWriteCutShortLeft) {
    TempDir dir;
    std::filesystem::create_directories(dir / "pub/profiles/0/saved_games/adventure");
    std::filesystem::create_directories(dir / "pub/config");
    std::filesystem::create_directories(dir / "cached");
    const std::string beside = dir / "pub/profiles/0/saved_games/adventure/autosave.game";
    const std::string empty = dir / "pub/config/properties.xml";
    const std::string whole = dir / "pub/profiles/adventure_casual.hs";
    const std::string damaged = dir / "cached/level_up.wav";
    const std::string unknown = dir / "pub/notes";
    write_raw(beside, "whole");
    write_raw(beside + ".tmp", "half");
    write_raw(empty + ".tmp", "");
    write_raw(whole + ".tmp", "whole");
    write_raw(damaged + ".tmp", "half");
    write_raw(unknown + ".tmp", "not ours");
    write_raw(dir / "pub/notes.tmp.txt", "not ours");
    std::vector<std::string> judged;
    const auto reads = [&judged](const std::string& file, const std::string& temporary) -> std::optional<bool> {
        judged.push_back(file);
        if (file.ends_with("notes"))
            return std::nullopt;
        return read_raw(temporary) == "whole";
    };
    tarvo::LogCapture log;
    tarvo::sweep_player_files(dir.path(), reads);
    std::sort(judged.begin(), judged.end());
    EXPECT_EQ(judged, (std::vector<std::string>{damaged, unknown, whole})) << "only the temporaries without a file";
    EXPECT_EQ(read_raw(beside), "whole");
    EXPECT_EQ(read_raw(whole), "whole");
    for (const std::string& file : {beside, empty, whole, damaged})
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << file;
    EXPECT_FALSE(std::filesystem::exists(damaged)) << "a damaged one is not taken";
    EXPECT_EQ(read_raw(damaged + ".tmp.bad"), "half") << "nor lost";
    EXPECT_EQ(read_raw(unknown + ".tmp"), "not ours");
    EXPECT_TRUE(std::filesystem::exists(dir / "pub/notes.tmp.txt"));
    for (const std::string& file : {beside, whole, damaged})
        EXPECT_NE(log.text().find(file + ".tmp"), std::string::npos) << log.text();
}
