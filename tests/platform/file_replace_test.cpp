#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"

using platform::ReplaceStep;

TEST(FileReplace, WritesTheWholeFileInPlaceOfTheOldOneAndLeavesNoTemporary) {
    TempDir dir;
    const std::string file = dir / "save.dat";
    ASSERT_TRUE(platform::replace_file_contents(file, "first"));
    const std::string big(300000, 'x'); // more than one write call may take
    ASSERT_TRUE(platform::replace_file_contents(file, big));
    EXPECT_EQ(read_raw(file), big);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST(FileReplace, AFailedStepLeavesTheOldFileAndSaysWhichStepAndWhy) {
    for (const ReplaceStep step : {ReplaceStep::create, ReplaceStep::write, ReplaceStep::sync, ReplaceStep::rename}) {
        SCOPED_TRACE(platform::replace_step_name(step));
        TempDir dir;
        const std::string file = dir / "save.dat";
        write_raw(file, "old");
        const WriteFaults faults(step, 1, EIO);
        const platform::ReplaceResult result = platform::replace_file_contents(file, "new");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.step, step);
        EXPECT_EQ(result.error, EIO);
        EXPECT_EQ(read_raw(file), "old");
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
    // The folder flush comes after the rename: the new file is there, but it may not last.
    TempDir dir;
    write_raw(dir / "save.dat", "old");
    const WriteFaults faults(ReplaceStep::sync_folder, 1, EIO);
    const platform::ReplaceResult result = platform::replace_file_contents(dir / "save.dat", "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.step, ReplaceStep::sync_folder);
    EXPECT_EQ(read_raw(dir / "save.dat"), "new");
}

TEST(FileReplace, TheSeamCountsEveryStepAndFailsOnlyTheNthCall) {
    TempDir dir;
    const WriteFaults faults(ReplaceStep::rename, 2);
    EXPECT_TRUE(platform::replace_file_contents(dir / "a", "1"));
    EXPECT_FALSE(platform::replace_file_contents(dir / "a", "2"));
    EXPECT_TRUE(platform::replace_file_contents(dir / "a", "3"));
    EXPECT_EQ(read_raw(dir / "a"), "3");
    EXPECT_EQ(faults.calls(ReplaceStep::create), 3);
    EXPECT_EQ(faults.calls(ReplaceStep::sync), 3);
    EXPECT_EQ(faults.calls(ReplaceStep::rename), 3);
    EXPECT_EQ(faults.calls(ReplaceStep::sync_folder), 2);
}

TEST(FileReplace, ALeftoverTemporaryIsTakenOnlyWhenTheFileIsLostAndItReadsWhole) {
    // A file "reads" when it ends with the end mark.
    const auto reads = [](const std::string& name) {
        const std::string text = read_raw(name);
        return text.size() >= 4 && text.compare(text.size() - 4, 4, ":end") == 0;
    };
    struct Case {
        const char* file;      // null: missing
        const char* temporary; // what an interrupted write left
        const char* kept;      // the file afterwards, null: missing
        bool taken;
        bool aside; // the temporary kept aside as "<file>.tmp.bad": the only copy of its bytes
    };
    const Case cases[] = {
        {"old:end", "new:end", "old:end", false, false}, // the file reads: the temporary goes
        {"old:end", "ne", "old:end", false, false},
        {nullptr, "new:end", "new:end", true, false}, // killed between a first write's flush and rename
        {nullptr, "new", nullptr, false, true},
        {"ol", "new:end", "new:end", true, false},
        {"ol", "ne", "ol", false, true}, // nothing reads: the file stays for its loader to judge
        {nullptr, "", nullptr, false, false}, // empty: nothing to keep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "(none)") + " / " + c.temporary);
        TempDir dir;
        const std::string file = dir / "f.dat";
        if (c.file)
            write_raw(file, c.file);
        write_raw(file + ".tmp", c.temporary);
        EXPECT_EQ(platform::recover_replaced_file(file, reads), c.taken);
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        if (c.aside) {
            EXPECT_EQ(read_raw(file + ".tmp.bad"), c.temporary);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file + ".tmp.bad"));
        }
        EXPECT_EQ(std::filesystem::exists(file), c.kept != nullptr);
        if (c.kept) {
            EXPECT_EQ(read_raw(file), c.kept);
        }
    }
    TempDir dir;
    write_raw(dir / "f.dat", "x");
    EXPECT_FALSE(platform::recover_replaced_file(dir / "f.dat", reads)); // no temporary: nothing done
    EXPECT_EQ(read_raw(dir / "f.dat"), "x");
}
