#include "verdel/model/file_notices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

using namespace tarvo::verdel;
using UserFile = tarvo::vexlo::StartUpConfiguration::UserFile;

// What the player hears of the options at start: a damaged or unreadable file with the name it is
// kept under, or left where it is when it could not be kept aside or written again (with the
// reason); and each write that failed.
TEST(ConfigurationNotice, NamesTheOptionsFileWhatWasResetAndWhatWasKept) {
    struct Case {
        UserFile state;
        std::string kept;
        bool rewrite_failed;
        std::vector<std::string> keys;
    } cases[] = {
        {UserFile::read, "", false, {"options_not_saved_first"}},
        {UserFile::damaged, "/u/config\\o.cfg.xml.bad", false, {"options_damaged", "options_not_saved_first"}},
        {UserFile::unreadable, "/u/config\\o.cfg.xml.bad", false, {"options_unreadable", "options_not_saved_first"}},
        {UserFile::damaged, "", false, {"options_damaged_in_place", "options_not_saved_first"}},
        {UserFile::unreadable, "", false, {"options_unreadable_in_place", "options_not_saved_first"}},
        {UserFile::damaged, "", true, {"options_damaged_not_saved", "options_not_saved_first"}},
        {UserFile::unreadable, "", true, {"options_unreadable_not_saved", "options_not_saved_first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0]);
        forget_file_notices();
        tarvo::vexlo::StartUpConfiguration report;
        report.user_file = c.state;
        report.user_file_name = "/u/config\\o.cfg.xml";
        report.kept = c.kept;
        report.failed_writes = {{"/u/missing/app.cfg.xml", "rename: No space left on device"}};
        if (c.rewrite_failed)
            report.failed_writes.push_back({report.user_file_name, "write: No space left on device"});
        tell_player_of_configuration(report);
        const std::vector<FileNotice> told = take_file_notices();
        std::vector<std::string> keys;
        for (const FileNotice& notice : told)
            keys.push_back(notice.key);
        EXPECT_EQ(keys, c.keys);
        if (c.state != UserFile::read)
            EXPECT_EQ(told[0].file, "/u/config/o.cfg.xml");
    }
    forget_file_notices();
}

// A data folder no file can be written in is told once, at the start; the writes under it that
// fail later are only logged, those elsewhere are told as ever. A folder that takes files is not
// told of.
TEST(DataFolderNotice, AnUnwritableDataFolderIsToldOnceAndCoversItsFailedWrites) {
    TempDir dir;
    forget_file_notices();
    EXPECT_FALSE(tell_player_if_data_folder_unwritable(dir.path() + "/"));
    EXPECT_FALSE(has_file_notices());

    // Not there and not to be made (its parent is a file): nothing can be written in it.
    { std::ofstream(dir / "file") << "x"; }
    const std::string folder = dir / "file/Tarvo/";
    EXPECT_TRUE(tell_player_if_data_folder_unwritable(folder));
    tell_player_if_not_saved({folder + "profiles/users.id", "create: Read-only file system"});
    tell_player_if_not_saved({dir / "elsewhere.xml", "create: No space left on device"});
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].key, "data_folder_unwritable");
    EXPECT_EQ(told[1].file, dir / "elsewhere.xml");
    forget_file_notices();
}

// A file standing where a folder of the path should be is named as what is in the way; a write
// that failed for another reason keeps the advice on room and rights.
TEST(SaveFailureNotice, NamesAFileInTheWayOfAFolder) {
    TempDir dir;
    std::ofstream(dir / "profiles") << "in the way";
    std::filesystem::create_directory(dir / "scores");
    struct Case {
        std::string file;
        std::string kind;
        std::string key;
    } cases[] = {
        {dir / "profiles/1/user.dat", "", "not_saved_blocked"},
        {dir / "profiles/config/o.cfg.xml", "options_", "options_not_saved_blocked"},
        {dir / "scores/table.hs", "", "not_saved_first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        forget_file_notices();
        tell_player_if_not_saved({c.file, "open: Not a directory"}, c.kind);
        const std::vector<FileNotice> told = take_file_notices();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].key, c.key);
    }
    forget_file_notices();
}
