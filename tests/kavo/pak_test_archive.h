/*
 * Supplies the tests with archives made in memory and a scratch folder to store them in.
 * ArchiveBytes turns a list of File records into one string, which TempFolder writes out,
 * returning the path to pass to AddPakFile. EntryName gives entries the absolute path of a file in
 * that folder, so one name can match both archive and disk.
 */
#pragma once
// Builds small pak archives in a temporary folder for the archive tests.
#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace pak_test {

struct File {
    std::string name;
    std::string bytes;
    uint64_t file_time = 0;
};

// The stored (scrambled) bytes of an archive holding the files in order.
inline std::string ArchiveBytes(const std::vector<File>& files) {
    // The writer gets names, sizes and times but no contents, so the loop below must append the
    // contents in the same order as the entries were added.
    Kavo::PakTableWriter writer;
    std::string error;
    for (const File& f : files)
        EXPECT_TRUE(writer.AddEntry(f.name, uint32_t(f.bytes.size()), f.file_time, error)) << error;
    const std::vector<uint8_t> table = writer.Bytes();
    std::string out(table.begin(), table.end());
    for (const File& f : files) {
        // Scrambling works in place, so it is done on a copy, separately for each file.
        std::string contents = f.bytes;
        Kavo::PakScramble(reinterpret_cast<uint8_t*>(contents.data()), contents.size());
        out += contents;
    }
    return out;
}

class TempFolder {
public:
    // The folder is named after the running test, so this must be constructed inside one.
    // Leftovers of an earlier run are removed first.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                (std::string("kavo_pak_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& path() const { return mPath; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = mPath / name;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode keeps line ends as given. The temporary stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Archive entry names that reach this folder: its absolute path with back-slashes.
    std::string EntryName(const std::string& name) const {
        std::string out = (mPath / name).string();
        for (char& c : out)
            if (c == '/')
                c = '\\';
        return out;
    }

private:
    std::filesystem::path mPath;
};

} // namespace pak_test
