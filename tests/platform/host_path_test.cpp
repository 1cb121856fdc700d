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
    // The folder spelt as on disk, the file not: "Звуки\Ё.TXT".
    EXPECT_EQ(host_path(base + "\\\xC7\xE2\xF3\xEA\xE8\\\xA8.TXT"),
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

TEST(HostPath, AFolderChangedBetweenLookUpsIsSeenAsItIsNow) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Old");
    touch(dir / "Old/First.txt");
    const std::string base = platform::narrow_path(dir.path()) + "\\old\\";
    EXPECT_EQ(host_path(base + "FIRST.TXT"), dir / "Old/First.txt");
    EXPECT_EQ(host_path(base + "second.txt"), dir / "Old/second.txt");
    touch(dir / "Old/Second.txt");
    EXPECT_EQ(host_path(base + "second.txt"), dir / "Old/Second.txt");
    // Times set back to what they were do not bring back the old listing.
    const std::string folder = dir / "Old";
    const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), long_ago, 0), 0);
    EXPECT_EQ(host_path(base + "SECOND.txt"), dir / "Old/Second.txt");
    std::filesystem::remove(dir / "Old/First.txt");
    EXPECT_EQ(host_path(base + "FIRST.TXT"), dir / "Old/FIRST.TXT");
}

TEST(HostPath, AFolderUnchangedForLongAnswersAlikeAgain) {
    // The source tree's test data has stood for more than the seconds a listing needs to be kept.
    const std::string data = platform::narrow_path(VERDEL_TEST_DATA_DIR);
    const std::string expected = std::string(VERDEL_TEST_DATA_DIR) + "/sound/chime.ogg";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(host_path(data + "\\SOUND\\Chime.OGG"), expected);
        EXPECT_EQ(host_path(data + "\\sound\\no_such.ogg"), std::string(VERDEL_TEST_DATA_DIR) + "/sound/no_such.ogg");
    }
}

TEST(HostPath, NarrowPathIsTheReverse) {
    EXPECT_EQ(platform::narrow_path("/tmp/\xD0\x9F\xD1\x80"), "/tmp/\xCF\xF0");
    EXPECT_EQ(platform::narrow_path("/tmp/\xE4\xB8\xAD"), "/tmp/?");
}
