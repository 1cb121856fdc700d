#include "tarvo/open_file_with_fallback.h"
#include "tarvo/paths.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::open_mode;
namespace fs = std::filesystem;

namespace {

// Points the per-user and temporary folders into a test folder.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

void write_through(File& f, const std::string& text) {
    f.write(text.data(), int(text.size()));
    f.close();
}

} // namespace

TEST(OpenFileWithFallback, KeepsThePreviousFileAsPrev) {
    TempDir dir;
    write_raw(dir / "x.log", "first");
    write_raw(dir / "x.prev.log", "older");
    File f;
    ASSERT_TRUE(open_file_with_fallback(f, (dir / "x.log").c_str(), out | open_mode::trunc));
    write_through(f, "second");
    EXPECT_EQ(read_raw(dir / "x.log"), "second");
    EXPECT_EQ(read_raw(dir / "x.prev.log"), "first");

    File open_one;
    ASSERT_TRUE(open_one.open((dir / "other").c_str(), out));
    EXPECT_FALSE(open_file_with_fallback(open_one, (dir / "x.log").c_str(), out));
    EXPECT_EQ(read_raw(dir / "x.log"), "second"); // an open file tries nothing
}

TEST(OpenFileWithFallback, FallsBackToBase36UniqueNames) {
    TempDir dir;
    // x.log cannot be moved aside (its backup name is a folder) nor opened (read-only).
    write_raw(dir / "x.log", "locked");
    fs::permissions(dir / "x.log", fs::perms::owner_read);
    fs::create_directories(dir / "x.prev.log/inside");
    for (int n = 1; n <= 9; ++n)
        fs::create_directories(dir / ("x_" + std::to_string(n) + ".log"));

    testing::internal::CaptureStderr();
    File f;
    ASSERT_TRUE(open_file_with_fallback(f, (dir / "x.log").c_str(), out | open_mode::trunc));
    testing::internal::GetCapturedStderr();
    write_through(f, "unique");
    EXPECT_EQ(read_raw(dir / "x_a.log"), "unique");
    EXPECT_EQ(read_raw(dir / "x.log"), "locked");
}

TEST(OpenFileWithFallback, ReadingLooksOnlyInTheOwnFolder) {
    TempDir dir;
    ScopedModuleFilePath module(dir / "bin/program");
    fs::create_directories(dir / "bin");
    write_raw(dir / "bin/rules.ini", "r");
    File f;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open_file_with_fallback(f, (dir / "elsewhere/rules.ini").c_str(), in));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(open_file_with_fallback(f, "rules.ini", in)); // a bare name: the program's folder
    char c = 0;
    EXPECT_EQ(f.read(&c, 1), 1);
    EXPECT_EQ(c, 'r');
}

TEST(OpenFileWithFallback, WritesABareNameToTheStateFolderThenTheDataFolderNeverTheProgramFolder) {
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir / "data");
    ScopedEnv tmp("TMPDIR", dir / "tmp");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "bin");
    // A name other than the program's own: the test program's log may open meanwhile.
    ScopedModuleFilePath module(dir / "bin/program");
    {
        ScopedEnv state("XDG_STATE_HOME", dir / "state");
        for (const char* run : {"run 1", "run 2"}) {
            File f;
            ASSERT_TRUE(open_file_with_fallback(f, "other.log", out | open_mode::trunc));
            write_through(f, run);
        }
        EXPECT_EQ(read_raw(dir / "state/other/other.log"), "run 2");
        EXPECT_EQ(read_raw(dir / "state/other/other.prev.log"), "run 1");
    }
    // A state folder that cannot be made: the per-user data folder.
    write_raw(dir / "blocked", "");
    ScopedEnv state("XDG_STATE_HOME", dir / "blocked");
    testing::internal::CaptureStderr();
    File f;
    ASSERT_TRUE(open_file_with_fallback(f, "other.log", out | open_mode::trunc));
    write_through(f, "run 3");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_raw(dir / "data/other/other.log"), "run 3");
    EXPECT_TRUE(fs::is_empty(dir / "bin"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// A read-only home (neither per-user folder can be written): a folder of the account's own in the
// temporary folder, never the temporary folder itself, where another account may have put a file
// or a link by that name; without a folder of its own, nothing is opened.
TEST(OpenFileWithFallback, WithoutPerUserFoldersWritesOnlyInAFolderOfTheAccountsOwn) {
    TempDir dir;
    write_raw(dir / "blocked", "");
    ScopedEnv data("XDG_DATA_HOME", dir / "blocked");
    ScopedEnv state("XDG_STATE_HOME", dir / "blocked");
    ScopedEnv tmp("TMPDIR", dir / "tmp");
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "elsewhere");
    // What another account left in the temporary folder by the log's name.
    fs::create_symlink(dir / "elsewhere/victim", dir / "tmp/other.log");
    const std::string own = "tmp/verdel-state-" + std::to_string(::geteuid());
    testing::internal::CaptureStderr();
    File f;
    ASSERT_TRUE(open_file_with_fallback(f, "other.log", out | open_mode::trunc));
    write_through(f, "run 1");
    EXPECT_EQ(read_raw(dir / (own + "/other/other.log")), "run 1");
    EXPECT_EQ(fs::status(dir / own).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(dir / "elsewhere/victim"));
    EXPECT_TRUE(fs::is_symlink(dir / "tmp/other.log"));

    // A link in the own folder's place is no folder of the account's own.
    fs::remove_all(dir / own);
    fs::create_directory_symlink(dir / "elsewhere", dir / own);
    File g;
    EXPECT_FALSE(open_file_with_fallback(g, "other.log", out | open_mode::trunc));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}
