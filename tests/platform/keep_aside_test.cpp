#include "platform/keep_aside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// Every copy kept is kept: a second damaged file never replaces the first, and once the numbers
// run out only the newest copy gives way.
TEST(KeepAside, KeptCopiesAreNumberedAndTheOldestStay) {
    TempDir dir;
    const std::string file = dir / "user.dat";
    for (int version = 1; version <= 11; ++version) {
        write_raw(file, "version " + std::to_string(version));
        const std::string kept = platform::keep_aside(file);
        const std::string expected =
            file + ".bad" + (version == 1 ? std::string() : std::to_string(std::min(version, 9)));
        EXPECT_EQ(kept, expected) << version;
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(read_raw(file + ".bad"), "version 1");
    EXPECT_EQ(read_raw(file + ".bad8"), "version 8");
    EXPECT_EQ(read_raw(file + ".bad9"), "version 11");
    EXPECT_EQ(platform::keep_aside(file), "") << "nothing to keep";
}

TEST(KeepAside, AFileAboutToBeReplacedStaysInPlaceUnderASecondName) {
    TempDir dir;
    const std::string file = dir / "t.hs";
    write_raw(file + ".bad", "older");
    write_raw(file, "broken");
    EXPECT_EQ(platform::keep_aside_until_replaced(file), file + ".bad2");
    EXPECT_EQ(platform::keep_aside_until_replaced(file), file + ".bad2") << "the same bytes are kept once";
    EXPECT_FALSE(std::filesystem::exists(file + ".bad3"));
    EXPECT_EQ(read_raw(file), "broken");
    EXPECT_EQ(read_raw(file + ".bad2"), "broken");
    EXPECT_EQ(read_raw(file + ".bad"), "older");
    // A folder in the file's place is moved as a whole.
    const std::string folder = dir / "registry.reg";
    fs::create_directory(folder);
    EXPECT_EQ(platform::keep_aside_host(folder), folder + ".bad");
    EXPECT_TRUE(fs::is_directory(folder + ".bad"));
    EXPECT_FALSE(fs::exists(folder));
}

// The write that was to replace the file failed: the second name goes and the file stays, a file
// moved aside (a folder in its place) moves back, and a kept copy of other bytes stays where it is.
TEST(KeepAside, AKeptNameIsPutBackWhenTheFileWasNotReplaced) {
    TempDir dir;
    const std::string file = dir / "o.cfg.xml";
    write_raw(file + ".bad", "older");
    write_raw(file, "broken");
    const std::string kept = platform::keep_aside_until_replaced(file);
    ASSERT_EQ(kept, file + ".bad2");
    EXPECT_TRUE(platform::put_back_kept(file, kept));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(read_raw(file), "broken");
    EXPECT_FALSE(platform::put_back_kept(file, file + ".bad")) << "other bytes";
    EXPECT_EQ(read_raw(file + ".bad"), "older");

    const std::string folder = dir / "config";
    fs::create_directories(folder + "/inside");
    const std::string moved = platform::keep_aside(folder);
    ASSERT_EQ(moved, folder + ".bad");
    EXPECT_TRUE(platform::put_back_kept(folder, moved));
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_FALSE(fs::exists(moved));
}
