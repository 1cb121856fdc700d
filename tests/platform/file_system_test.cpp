/*
 * Checks the platform file calls against real files in a fresh folder per test. The raw helpers
 * lay down and read back bytes, so opening, replacing, linking and creating are judged by what
 * ends up on disk. Names go in either as backslashed text in any letter case or as host paths, and
 * failure shows in the result, with last_error giving the reason.
 */
#include "platform/file_system.h"
#include "platform/host_path.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

using namespace platform;

TEST(PlatformFiles, NamesAreWindowsStyle) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Saves");
    write_raw(dir / "Saves/Slot_1.game", "data");
    const std::string name = narrow_path(dir.path()) + "\\SAVES\\slot_1.GAME";
    EXPECT_TRUE(path_exists(name));
    const FileHandle h = create_file(name, file_read, Creation::open_existing);
    ASSERT_NE(h, invalid_file_handle);
    char buf[8];
    EXPECT_EQ(read_file(h, buf, sizeof buf), 4);
    EXPECT_EQ(file_size(h), 4);
    EXPECT_TRUE(close_file(h));
}

TEST(PlatformFiles, AFileToReadOpensAsTheHostPathNamesIt) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Saves/Old");
    write_raw(dir / "Saves/Slot.game", "data");
    write_raw(dir / "Saves/slot.GAME", "twin");
    const std::string base = narrow_path(dir.path());
    // Opened straight as named, found case-insensitively, or missing: the file host_path gives.
    for (const char* name : {"\\Saves\\Slot.game", "\\Saves\\slot.GAME", "\\SAVES\\SLOT.game", "\\saves\\none",
                             "\\none\\Slot.game", "\\Saves\\Old", "\\Saves\\Slot.game\\x"}) {
        struct stat expected {};
        // Saves\Old exists but is a folder, so S_ISREG makes it count as not there; a name leading
        // through Slot.game fails in stat itself.
        const bool there = ::stat(host_path(base + name).c_str(), &expected) == 0 && S_ISREG(expected.st_mode);
        const FileHandle h = create_file(base + name, file_read, Creation::open_existing);
        ASSERT_EQ(h != invalid_file_handle, there) << name;
        if (!there)
            continue;
        struct stat opened {};
        ASSERT_EQ(::fstat(h, &opened), 0);
        // The twins hold four bytes each, so neither size nor a successful open tells them apart;
        // the inode number does.
        EXPECT_EQ(opened.st_ino, expected.st_ino) << name;
        EXPECT_TRUE(close_file(h));
    }
}

TEST(PlatformFiles, ReplaceFileSwapsInTheNewContent) {
    TempDir dir;
    write_raw(dir / "save.tmp", "new");
    write_raw(dir / "save", "old");
    EXPECT_TRUE(replace_file(dir / "save.tmp", dir / "save"));
    EXPECT_EQ(read_raw(dir / "save"), "new");
    EXPECT_FALSE(path_exists(dir / "save.tmp"));
    // The first call moved save.tmp away, so this one has no source: it must fail and leave save
    // as it is.
    EXPECT_FALSE(replace_file(dir / "save.tmp", dir / "save"));
    EXPECT_EQ(read_raw(dir / "save"), "new");
}

TEST(PlatformFiles, LinkFileGivesTheFileASecondName) {
    TempDir dir;
    write_raw(dir / "save", "kept");
    write_raw(dir / "save.bad", "older");
    EXPECT_TRUE(link_file(dir / "save", dir / "save.bad"));
    EXPECT_EQ(read_raw(dir / "save.bad"), "kept");
    // A file replacing the first name leaves the second one its bytes.
    write_raw(dir / "new", "new");
    // Replacing points the name save at another file while save.bad still names the old one.
    // Writing into the old file instead would change both names.
    EXPECT_TRUE(replace_file(dir / "new", dir / "save"));
    EXPECT_EQ(read_raw(dir / "save.bad"), "kept");

    EXPECT_FALSE(link_file(dir / "save", dir / "save")) << "its own name is no second one";
    EXPECT_EQ(read_raw(dir / "save"), "new");
    EXPECT_FALSE(link_file(dir / "missing", dir / "other"));
}

TEST(PlatformFiles, CreateDirectoryReportsAnExistingOne) {
    TempDir dir;
    EXPECT_TRUE(create_directory(dir / "d"));
    EXPECT_FALSE(create_directory(dir / "d"));
    EXPECT_EQ(last_error(), EEXIST);
    EXPECT_FALSE(error_text(EEXIST).empty());
}
