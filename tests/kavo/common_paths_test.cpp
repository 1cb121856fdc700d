/*
 * Checks the path helpers, first as pure text operations and then against real folders. The text
 * cases fix how relative parts, both kinds of slash and file extensions are handled. The disk
 * cases each work in a TempFolder and compare what the helpers did with what std::filesystem sees.
 */
#include "kavo/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Kavo;
namespace fs = std::filesystem;

namespace {

// A folder for one test, deleted when it goes out of scope. Its name contains the name of the
// running test, so it must be created inside a test body, where current_test_info is not null.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() /
               ("kavo_paths_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run under the same name would otherwise mix with this test's
        // files.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        // Owner rights come back first, since a folder without them could not be emptied. The
        // error code overloads keep the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// The temporary stream closes at the end of the statement, so the file is complete on return.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

} // namespace

TEST(CommonPaths, GetPathFromTable) {
    struct Case {
        const char *relative, *base, *expected;
    } cases[] = {
        {"..\\img\\a.png", "C:\\game\\data", "C:\\game\\img\\a.png"},
        {"img/../a.png", "data/", "data/img/../a.png"},
        {"\\x.png", "C:\\game", "C:\\x.png"},
        {"D:\\x.png", "C:\\game", "D:\\x.png"},
        {".\\a\\b.png", "base", "base\\a\\b.png"},
        {"../../x", "a/b/c", "a/x"},
        {"../x", "../up", "../x"},
        {"../x", "..", "../../x"},
        {"a.png", "dir", "dir/a.png"},
        {"a/b", "c\\d", "c\\d\\a\\b"},
    };
    // Each leading .. removes one folder from the base: ../../x on a/b/c leaves a/x. A base that
    // is itself .. has nothing to remove, so the step is added to it. A .. further inside the
    // relative path stays as written. In these rows a backslash in either input makes the joined
    // separators backslashes.
    for (const Case& c : cases)
        EXPECT_EQ(GetPathFrom(c.relative, c.base), c.expected) << c.relative << " | " << c.base;
}

TEST(CommonPaths, NameAndFolderParts) {
    // The extension is cut from the last part only, so the dot in img.set does not count.
    EXPECT_EQ(GetFileName("data\\img.set\\a.png", true), "a");
    EXPECT_EQ(GetFileName("a.b\\c", true), "c");
    EXPECT_EQ(GetFileName("data/x.tar.gz"), "x.tar.gz");
    EXPECT_EQ(GetFileName("plain"), "plain");
    EXPECT_EQ(GetFileDir("a\\b/c.txt"), "a\\b");
    EXPECT_EQ(GetFileDir("a\\b/c.txt", true), "a\\b/");
    EXPECT_EQ(GetFileDir("c.txt", true), "");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
    // Empty text stays empty, because a slash alone would turn it into the root folder.
    EXPECT_EQ(AddTrailingSlash("", true), "");
    EXPECT_EQ(AddTrailingSlash("a/", true), "a/");
    EXPECT_EQ(AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(AddTrailingSlash("a", false), "a/");
}

TEST(CommonPaths, MakeAndDeleteTrees) {
    TempFolder temp;
    // The helpers get backslashes while the checks use forward slashes, so both must reach the
    // same tree.
    const std::string root = temp.path.string() + "\\tree";
    MakeDirectories(root + "\\x\\y");
    ASSERT_TRUE(fs::is_directory(temp.path / "tree/x/y"));
    Touch(temp.path / "tree/x/y/f.txt");
    Touch(temp.path / "tree/g.txt");
    EXPECT_GT(GetFileDate(root + "\\g.txt"), 1600000000);
    EXPECT_EQ(GetFileDate(root + "\\missing.txt"), 0);
    EXPECT_TRUE(DeleteDirectoryTree(root));
    EXPECT_FALSE(fs::exists(temp.path / "tree"));
    EXPECT_FALSE(DeleteDirectoryTree(root));
    EXPECT_FALSE(DeleteDirectoryTree("x"));
}

TEST(CommonPaths, DeleteTreeKeepsReadOnlyFile) {
    TempFolder temp;
    fs::create_directories(temp.path / "t/sub");
    Touch(temp.path / "t/keep.txt");
    Touch(temp.path / "t/gone.txt");
    Touch(temp.path / "t/sub/gone.txt");
    fs::permissions(temp.path / "t/keep.txt", fs::perms::owner_read);
    // A file that has to stay makes the result false but does not stop the walk: its sibling and
    // the sub-folder still go.
    EXPECT_FALSE(DeleteDirectoryTree(temp.path.string() + "/t"));
    EXPECT_TRUE(fs::exists(temp.path / "t/keep.txt"));
    EXPECT_FALSE(fs::exists(temp.path / "t/gone.txt"));
    EXPECT_FALSE(fs::exists(temp.path / "t/sub"));
}

TEST(CommonPaths, AppDataFolders) {
    TempFolder temp;
    SetAppDataFolder("C:\\data");
    EXPECT_EQ(GetAppDataFolder(), "C:\\data\\");
    EXPECT_EQ(GetAppDataPath(), ""); // no sub-folder yet
    ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
    // This follows the change of XDG_DATA_HOME, because the path expected below starts at that
    // folder. The outer slashes of the argument are not doubled.
    SetAppDataSubFolder("\\Company\\Product\\");
    EXPECT_EQ(GetAppDataPath(), temp.path.string() + "\\Company\\Product\\");
    EXPECT_TRUE(fs::is_directory(temp.path));
    EXPECT_FALSE(IsWin9x());
    EXPECT_TRUE(IsVistaOrLater());
}

TEST(CommonPaths, FullPathUsesCurrentDirectory) { EXPECT_EQ(GetFullPath("x.txt"), GetCurDir() + "/x.txt"); }
