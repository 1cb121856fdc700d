/*
 * Runs the pak command line tool as a separate process and checks what it leaves behind. Write
 * fills a source folder, RunTool starts the tool through the shell with its output sent to a file,
 * and Slurp reads that file back for comparison. The round trip has to pack first, because the
 * list, cat and PakInterface checks all read the archive that step produced.
 */
#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

#include <unistd.h>

namespace {

// A scratch folder that lives as long as the object. Its name joins the running test's name and
// the process id, so tests and parallel runs do not share files. Create it inside a test body,
// because current_test_info() is null when no test is running.
class ToolFolder {
public:
    ToolFolder() {
        mRoot = fs::temp_directory_path() /
                (std::string("pak_tool_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "src");
    }
    ~ToolFolder() { fs::remove_all(mRoot); }
    fs::path operator/(const std::string& name) const { return mRoot / name; }

private:
    fs::path mRoot;
};

// The arguments reach the shell unquoted, so callers quote paths themselves and may append
// redirections such as 2>/dev/null. The result is the raw std::system status, which the tests
// compare with 0 only.
int RunTool(const std::string& arguments, const fs::path& stdout_file) {
    const std::string command = std::string("'") + PAK_TOOL + "' " + arguments + " > '" + stdout_file.string() + "'";
    return std::system(command.c_str());
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

TEST(PakTool, PackListAndCatRoundTripAFolder) {
    ToolFolder dir;
    std::string binary;
    // 7 is odd, so the pattern passes through all 256 byte values before it repeats, zero and
    // line-break bytes included.
    for (int i = 0; i < 70000; ++i)
        binary += char((i * 7) & 0xFF);
    const std::map<std::string, std::string> files = {
        {"readme.txt", "line one\r\nline two\n"},
        {"data/images/Logo.PNG", binary},
        {"data/empty.bin", ""},
        {"data/sub/deep/x.xml", "<x a=\"1\"/>"},
    };
    for (const auto& [name, bytes] : files)
        Write(dir / ("src/" + name), bytes);
    // 400 days back, so that a time stamped at packing could not pass for the file's own time in
    // the last check.
    fs::last_write_time(dir / "src/readme.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));

    const fs::path archive = dir / "out.pak";
    ASSERT_EQ(RunTool("pack '" + (dir / "src").string() + "' '" + archive.string() + "'", dir / "pack.txt"), 0);

    ASSERT_EQ(RunTool("list '" + archive.string() + "'", dir / "list.txt"), 0);
    std::istringstream listing(Slurp(dir / "list.txt"));
    std::vector<std::string> names;
    for (std::string line; std::getline(listing, line);) {
        const std::string name = line.substr(0, line.find('\t'));
        // The size sits between the first and second tab. For "readme.txt", 10 characters long and
        // 19 bytes in size, it starts at index 11, the next tab is at 13, and 13 - 10 - 1 gives
        // two characters.
        const std::string size = line.substr(name.size() + 1, line.find('\t', name.size() + 1) - name.size() - 1);
        names.push_back(name);
        std::string host = name;
        std::replace(host.begin(), host.end(), '\\', '/');
        ASSERT_TRUE(files.count(host)) << line;
        EXPECT_EQ(size, std::to_string(files.at(host).size())) << line;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"data\\empty.bin", "data\\images\\Logo.PNG", "data\\sub\\deep\\x.xml",
                                               "readme.txt"}));

    for (const auto& [name, bytes] : files) {
        const fs::path got = dir / "cat.out";
        ASSERT_EQ(RunTool("cat '" + archive.string() + "' '" + name + "'", got), 0) << name;
        EXPECT_EQ(Slurp(got), bytes) << name;
    }
    EXPECT_NE(RunTool("cat '" + archive.string() + "' missing.txt", dir / "cat.out"), 0);

    // The framework reads the archive the tool wrote, file times included.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(archive.string()));
    PakFile* f = pak.FOpen("DATA/IMAGES/logo.png", "rb");
    ASSERT_NE(f, nullptr);
    // Ten bytes more than the file holds, so the read has to stop at 70000 instead of filling the
    // request.
    std::string read(binary.size() + 10, '\0');
    EXPECT_EQ(pak.FRead(read.data(), 1, read.size(), f), binary.size());
    pak.FClose(f);
    PakFindData data;
    PakFind* find = pak.FindFirstFile("readme.*", &data);
    ASSERT_NE(find, nullptr);
    pak.FindClose(find);
    const auto host_time = fs::last_write_time(dir / "src/readme.txt");
    const int64_t host_s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(host_time).time_since_epoch())
            .count();
    EXPECT_EQ(data.ftLastWriteTime, Kavo::FileTimeFromUnixNs(host_s * 1000000000));
}

TEST(PakTool, RefusesBadInput) {
    ToolFolder dir;
    // The two names differ only in case, which makes them two files on a case-sensitive disk but
    // one name in the archive, so pack must refuse and leave no output.
    Write(dir / "src/Same.txt", "1");
    Write(dir / "src/same.TXT", "2");
    EXPECT_NE(
        RunTool("pack '" + (dir / "src").string() + "' '" + (dir / "a.pak").string() + "' 2>/dev/null", dir / "o"), 0);
    EXPECT_FALSE(fs::exists(dir / "a.pak"));
    Write(dir / "junk.pak", "not an archive");
    EXPECT_NE(RunTool("list '" + (dir / "junk.pak").string() + "' 2>/dev/null", dir / "o"), 0);
    EXPECT_NE(
        RunTool("pack '" + (dir / "nowhere").string() + "' '" + (dir / "b.pak").string() + "' 2>/dev/null", dir / "o"),
        0);
    EXPECT_NE(RunTool("frobnicate 2>/dev/null", dir / "o"), 0);
}
