/*
 * Writes files of chosen sizes and checks that MappedFile gives back their bytes, hands them over
 * on a move, and stays empty when opening fails.
 */
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/raw_file.h"
#include "support/temp_dir.h"

// Small files are read and large ones mapped: both give every byte, and a move keeps them.
TEST(MappedFile, GivesEveryByteOfSmallAndLargeFilesAndKeepsThemThroughAMove) {
    for (const size_t size : {size_t(1), size_t(64 * 1024), size_t(64 * 1024 + 1), size_t(300000)}) {
        SCOPED_TRACE(size);
        TempDir dir;
        std::string bytes(size, '\0');
        // By itself i * 7 repeats after 256 bytes. The second term shifts the pattern, so bytes
        // one 4096-byte page apart differ by 16 or 17 and a misplaced page shows.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        write_raw(dir / "in.pak", bytes);
        platform::MappedFile file;
        ASSERT_TRUE(file.open(dir / "in.pak"));
        const platform::MappedFile moved = std::move(file);
        EXPECT_EQ(file.data(), nullptr);
        ASSERT_EQ(moved.size(), size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.data()), moved.size()), bytes);
    }
}

TEST(MappedFile, RefusesAMissingOrEmptyFileOrAFolder) {
    TempDir dir;
    write_raw(dir / "empty", "");
    // The empty last part names the temporary folder itself.
    for (const std::string& path : {dir / "missing", dir / "empty", std::string(dir / "")}) {
        SCOPED_TRACE(path);
        platform::MappedFile file;
        EXPECT_FALSE(file.open(path));
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0u);
    }
}
