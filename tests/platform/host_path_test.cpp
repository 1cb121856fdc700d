#include "platform/host_path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

using platform::host_path;

namespace {

void touch(const std::string& path) { std::ofstream(path) << "x"; }

} // namespace

TEST(HostPath, ExactNameOnlyConvertsSeparatorsAndText) {
    // Nothing of this exists, so each component stays as given.
    EXPECT_EQ(host_path("no_such_dir\\Sub\\File.TXT"), "no_such_dir/Sub/File.TXT");
    EXPECT_EQ(host_path("\xCF\xF0\xE8\xE2\xE5\xF2.txt"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt");
    EXPECT_EQ(host_path(""), "");
}

TEST(HostPath, MatchesComponentsCaseInsensitively) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data/Sounds");
    touch(dir / "Data/Sounds/Click.ogg");
    // Cyrillic folder on disk (UTF-8) "Звуки", asked for in upper case cp1251 "ЗВУКИ".
    std::filesystem::create_directories(dir / "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA\xD0\xB8");
    touch(dir / "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA\xD0\xB8/\xD1\x91.txt"); // "ё.txt"

    const std::string base = platform::narrow_path(dir.path());
    EXPECT_EQ(host_path(base + "\\data\\SOUNDS\\click.OGG"), dir / "Data/Sounds/Click.ogg");
    EXPECT_EQ(host_path(base + "/DATA/sounds/"), dir / "Data/Sounds/");
    EXPECT_EQ(host_path(base + "\\\xC7\xC2\xD3\xCA\xC8\\\xA8.TXT"), // "ЗВУКИ\Ё.TXT"
              dir / "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA\xD0\xB8/\xD1\x91.txt");
    // A new file inside folders found case-insensitively keeps its own name.
    EXPECT_EQ(host_path(base + "\\DATA\\New\\Save.DAT"), dir / "Data/New/Save.DAT");
    // "." and ".." pass through.
    EXPECT_EQ(host_path(base + "\\data\\..\\Data\\.\\sounds"), dir / "Data/../Data/./Sounds");
}

TEST(HostPath, RelativeNamesResolveAgainstTheCurrentFolder) {
    TempDir dir;
    touch(dir / "Readme.TXT");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(host_path("readme.txt"), "Readme.TXT");
    EXPECT_EQ(host_path(".\\README.txt"), "./Readme.TXT");
    std::filesystem::current_path(old);
}

TEST(HostPath, SeveralCaseVariantsPickTheSmallestName) {
    TempDir dir;
    touch(dir / "abc");
    touch(dir / "ABC");
    EXPECT_EQ(host_path(platform::narrow_path(dir.path()) + "\\Abc"), dir / "ABC");
}

TEST(HostPath, AKeptFolderListingFollowsTheFolderChanging) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Old");
    touch(dir / "Old/First.txt");
    // A folder last changed long ago has its listing kept between look-ups.
    const auto settle = [&dir] {
        const std::string folder = dir / "Old";
        const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), long_ago, 0), 0);
    };
    settle();
    const std::string base = platform::narrow_path(dir.path()) + "\old\";
    EXPECT_EQ(host_path(base + "FIRST.TXT"), dir / "Old/First.txt");
    EXPECT_EQ(host_path(base + "second.txt"), dir / "Old/second.txt");
    // Added and removed names are seen at once.
    touch(dir / "Old/Second.txt");
    EXPECT_EQ(host_path(base + "second.txt"), dir / "Old/Second.txt");
    settle();
    EXPECT_EQ(host_path(base + "SECOND.txt"), dir / "Old/Second.txt");
    std::filesystem::remove(dir / "Old/First.txt");
    EXPECT_EQ(host_path(base + "FIRST.TXT"), dir / "Old/FIRST.TXT");
}

TEST(HostPath, NarrowPathIsTheReverse) {
    EXPECT_EQ(platform::narrow_path("/tmp/\xD0\x9F\xD1\x80"), "/tmp/\xCF\xF0");
    EXPECT_EQ(platform::narrow_path("/tmp/\xE4\xB8\xAD"), "/tmp/?");
}
