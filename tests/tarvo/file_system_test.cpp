/*
 * Runs the path and folder helpers against a real temporary tree. The standard filesystem library
 * and the raw file helpers prepare each scene and check the outcome, so the tested functions are
 * not used to judge themselves. Paths may use either slash, and several cases mix both. Failures
 * are reported through return values: false, an empty listing or an empty path. One test changes
 * environment variables of the whole process and has to put them back before it ends.
 */
#include "tarvo/directory_iterator.h"
#include "tarvo/file_system.h"
#include "tarvo/paths.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace tarvo;
namespace fs = std::filesystem;

// What follows the last separator counts as a file name and is not created. A path that ends in a
// separator is a folder in full, so x/y/z below is made to its last part.
TEST(FileSystem, CreateDirectoriesMakesTheDirectoryPartOnly) {
    TempDir dir;
    EXPECT_TRUE(create_directories(dir / "a/b/c.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
    EXPECT_FALSE(fs::exists(dir / "a/b/c.txt"));
    EXPECT_TRUE(create_directories(dir.path() + "\\x\\y\\z\\"));
    EXPECT_TRUE(fs::is_directory(dir / "x/y/z"));
    EXPECT_TRUE(create_directories(dir / "a/b/c.txt")); // nothing left to make
    // The dot parts are resolved on the way: a/./b/../q/ comes down to a/q.
    EXPECT_TRUE(create_directories(dir / "a/./b/../q/"));
    EXPECT_TRUE(fs::is_directory(dir / "a/q"));
    EXPECT_TRUE(create_directories("\\\\server")); // a server part alone: nothing to make
    write_raw(dir / "file", "");
    // A plain file stands where a folder is needed, so this cannot succeed.
    EXPECT_FALSE(create_directories(dir / "file/sub/"));
}

// Builds a tree with two obstacles: a read-only file deep inside, and a symbolic link to a folder
// outside the tree.
TEST(FileSystem, RemoveDirectoryTreeRemovesReadOnlyFilesAndNotLinkTargets) {
    TempDir dir;
    fs::create_directories(dir / "t/sub/deeper");
    write_raw(dir / "t/a.txt", "a");
    write_raw(dir / "t/sub/deeper/ro", "r");
    fs::permissions(dir / "t/sub/deeper/ro", fs::perms::owner_read);
    fs::create_directories(dir / "outside");
    write_raw(dir / "outside/keep", "k");
    fs::create_directory_symlink(dir / "outside", dir / "t/link");

    // The link itself has to be removed without walking into it, or outside/keep would be lost.
    // The trailing slash is accepted.
    EXPECT_TRUE(remove_directory_tree((dir / "t/").c_str()));
    EXPECT_FALSE(fs::exists(dir / "t"));
    EXPECT_TRUE(fs::exists(dir / "outside/keep"));
    // The tree is already gone, and removing a folder that does not exist counts as a failure. An
    // empty path and the root are refused as well.
    EXPECT_FALSE(remove_directory_tree((dir / "t").c_str()));
    EXPECT_FALSE(remove_directory_tree(""));
    EXPECT_FALSE(remove_directory_tree("/"));
}

TEST(FileSystem, DeleteRefusesReadOnlyFiles) {
    TempDir dir;
    write_raw(dir / "ro", "r");
    fs::permissions(dir / "ro", fs::perms::owner_read);
    // POSIX lets a file be unlinked whatever its own permissions are, as long as its folder is
    // writable. The refusal must therefore come from delete_file looking at the file first.
    EXPECT_FALSE(delete_file((dir / "ro").c_str()));
    EXPECT_TRUE(file_exists(dir / "ro"));
    // Folders are refused too; remove_directory_tree is the call for those.
    EXPECT_FALSE(delete_file(dir.path().c_str()));
    write_raw(dir / "rw", "w");
    EXPECT_TRUE(delete_file((dir / "rw").c_str()));
    EXPECT_FALSE(file_exists((dir / "rw").c_str()));
}

TEST(FileSystem, MoveAndCopyMakeFoldersAndRefuseAnExistingTarget) {
    TempDir dir;
    write_raw(dir / "src", "new");
    write_raw(dir / "old", "old");
    // A move never replaces an existing target here, and the source stays in place, which the
    // copies below depend on.
    EXPECT_FALSE(move_file_making_dirs((dir / "src").c_str(), (dir / "old").c_str()));
    EXPECT_FALSE(copy_file_making_dirs((dir / "src").c_str(), (dir / "old").c_str(), false));
    EXPECT_EQ(read_raw(dir / "old"), "old");
    // The last argument allows replacing: false left "old" untouched above, true overwrites it
    // with "new".
    EXPECT_TRUE(copy_file_making_dirs((dir / "src").c_str(), (dir / "old").c_str(), true));
    EXPECT_EQ(read_raw(dir / "old"), "new");

    // Neither c nor c/d exists yet; the folders of the target are made before the copy.
    EXPECT_TRUE(copy_file_making_dirs((dir / "src").c_str(), (dir / "c/d/copy").c_str(), false));
    EXPECT_EQ(read_raw(dir / "c/d/copy"), "new");
    EXPECT_TRUE(move_file_making_dirs((dir / "src").c_str(), (dir / "m/n/moved").c_str()));
    EXPECT_EQ(read_raw(dir / "m/n/moved"), "new");
    EXPECT_FALSE(fs::exists(dir / "src"));
}

TEST(FileSystem, SplitPath) {
    // One path and the three pieces expected from it. The folder comes without its final
    // separator, and the extension keeps its dot.
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The split is at the last dot of the last component. So "a.b.c" gives "a.b" and ".c", the dot
    // in "dir.x/name" is ignored because it belongs to the folder, and ".hidden" is extension
    // alone with an empty name.
    const Case cases[] = {
        {"dir.x/name", "dir.x", "name", ""},
        {"a.b.c", "", "a.b", ".c"},
        {"c:\\logs\\x.log", "c:\\logs", "x", ".log"},
        {"/x/", "/x", "", ""},
        {"noext", "", "noext", ""},
        {".hidden", "", "", ".hidden"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        CharRange dir, name, ext;
        split_path(CharRange::from_c_string(c.path), dir, name, ext);
        EXPECT_EQ(dir.view(), c.dir) << c.path;
        EXPECT_EQ(name.view(), c.name) << c.path;
        EXPECT_EQ(ext.view(), c.ext) << c.path;
    }
}

TEST(FileSystem, DirectoryListingByMode) {
    TempDir dir;
    fs::create_directory(dir / "Sub");
    write_raw(dir / "b.TXT", "");
    write_raw(dir / "a.txt", "");
    write_raw(dir / "c.dat", "");
    // Collects names for a pattern in the temporary folder. As the cases below show, mode 1 gives
    // folders, 2 gives files and 3 gives both.
    const auto list = [&](const std::string& pattern, int mode) {
        std::vector<std::string> names;
        DirectoryIterator it(dir.path() + "\\" + pattern, mode);
        // The iteration ends when the entry no longer differs from end_position. An empty listing
        // starts there, so the body does not run.
        for (DirectoryEntry e = it.current(); DirectoryIterator::differs(e, DirectoryIterator::end_position());
             e.advance())
            names.push_back(e.name());
        return names;
    };
    EXPECT_EQ(list("*", 1), (std::vector<std::string>{".", "..", "Sub"}));
    // The files were created in another order, so the expected lists rely on the listing being
    // sorted.
    EXPECT_EQ(list("*", 2), (std::vector<std::string>{"a.txt", "b.TXT", "c.dat"}));
    // Patterns ignore case: *.txt also finds b.TXT.
    EXPECT_EQ(list("*.txt", 2), (std::vector<std::string>{"a.txt", "b.TXT"}));
    EXPECT_EQ(list("?.dat", 3), (std::vector<std::string>{"c.dat"}));
    // The pattern *.* also matches names without a dot. The six are the two dot entries, Sub and
    // the three files.
    EXPECT_EQ(list("*.*", 3).size(), 6u);
    EXPECT_TRUE(list("*.png", 3).empty());
    EXPECT_TRUE(list("missing\\*", 3).empty());
    DirectoryIterator it(dir.path() + "/a.*", 2);
    // The pattern was given with a forward slash, yet path() joins folder and name with a
    // backslash.
    EXPECT_EQ(it.current().path(), dir.path() + "\\a.txt");
}

// Uses EXPECT throughout, because a failed ASSERT would return early and leave the changed
// environment to later tests.
TEST(FileSystem, SpecialFoldersFollowTheEnvironment) {
    const char* old_data = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    const char* old_tmp = std::getenv("TMPDIR");
    // The values are copied because setenv may invalidate what getenv returned. After this the old
    // pointers serve only to tell set from unset.
    const std::string saved_data = old_data ? old_data : "", saved_home = old_home ? old_home : "",
                      saved_tmp = old_tmp ? old_tmp : "";

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(application_data_path().str(), "/data/home");
    EXPECT_EQ(special_folder_path(35).str(), "/data/home");
    EXPECT_TRUE(special_folder_path(5).empty());
    ::setenv("XDG_DATA_HOME", "relative", 1); // ignored, as the base-directory rules say
    ::setenv("HOME", "/home/\xD0\x98", 1);
    // The two UTF-8 bytes D0 98 of the home folder come back as the single byte C8, so the path is
    // not in the host's encoding. The fallback adds .local/share to HOME.
    EXPECT_EQ(application_data_path().str(), "/home/\xC8/.local/share");
    ::setenv("TMPDIR", "/scratch", 1);
    PathBuffer temp;
    // The count includes the slash that is added at the end: "/scratch/" has 9 characters.
    EXPECT_EQ(temp_path(temp), 9);
    EXPECT_EQ(temp.str(), "/scratch/");
    PathBuffer module;
    EXPECT_GT(module_file_path(module), 0);
    EXPECT_NE(module.str().find("test_tarvo"), std::string::npos);
    {
        // Replaces the reported program path while this object lives. The text has 16 characters.
        ScopedModuleFilePath fake("/opt/game/verdel");
        EXPECT_EQ(module_file_path(module), 16);
    }

    // A variable that was not set before is removed again, which is not the same as setting it to
    // an empty string.
    const auto restore = [](const char* name, const char* old, const std::string& saved) {
        if (old)
            ::setenv(name, saved.c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("XDG_DATA_HOME", old_data, saved_data);
    restore("HOME", old_home, saved_home);
    restore("TMPDIR", old_tmp, saved_tmp);
}

TEST(FileSystem, PathBufferGrowsPastTheOldLimit) {
    PathBuffer b;
    b.assign("dir/");
    const std::string long_name(400, 'n');
    b.append(long_name);
    b.append(".txt");
    // 4 characters of "dir/", 400 of the name and 4 of ".txt".
    EXPECT_EQ(b.length(), 408);
    EXPECT_EQ(b.find_last_of("/"), 3);
    // The second argument is where the backward search starts. The slash is at 3, so a search from
    // 2 finds nothing and gives -1.
    EXPECT_EQ(b.find_last_of("/", 2), -1);
    b.erase_from(b.find_last_of("."));
    EXPECT_EQ(std::string(b.terminate()), "dir/" + long_name);
    EXPECT_EQ(to_lower_copy("AbC.TXT"), "abc.txt");
}
