/*
 * Tests the File class directly: which open modes are accepted and what they do to existing
 * content, reading with line end translation, seeking, appending and attaching to a handle owned
 * by another File. Most tests prepare raw bytes in a temporary folder, work through File and then
 * compare counts, positions or the bytes on disk. Failed opens are also checked through the
 * captured log. The last test covers the error description that such messages need, with its
 * buffer limits.
 */
#include "tarvo/file.h"
#include "tarvo/log_file_buf.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace tarvo;
using namespace tarvo::open_mode;

namespace {

// Reads the whole file in blocks of `block` bytes.
std::string read_all(File& f, int block) {
    std::string out;
    std::string buffer(size_t(block), '\0');
    // Only the n characters delivered are appended, since a read may return fewer than the block.
    // Zero at the end, or a negative result, stops the loop.
    for (int n; (n = f.read(buffer.data(), block)) > 0;)
        out.append(buffer, 0, size_t(n));
    return out;
}

} // namespace

// Opens the same path once per row. Reading alone needs an existing file, out creates one, and of
// the accepted modes those with trunc are the ones that empty it. Refused combinations must leave
// the old content untouched.
TEST(File, OpenModeTable) {
    TempDir dir;
    const std::string path = dir / "f.txt";
    struct Case {
        int mode;
        bool existing; // the file holds "old" before the open
        bool opens;
        std::string after; // the content right after opening ("-" for no file)
    };
    const Case cases[] = {
        {in, false, false, "-"},
        {in, true, true, "old"},
        {in | binary | ate, true, true, "old"},
        {out, false, true, ""},
        {out, true, true, "old"},
        {out | app, true, true, "old"},
        {out | open_mode::trunc, true, true, ""},
        {in | out, true, true, "old"},
        {in | out, false, true, ""},
        {in | out | open_mode::trunc, true, true, ""},
        {0, true, false, "old"},
        {in | app, true, false, "old"},
        {open_mode::trunc, true, false, "old"},
        {out | app | open_mode::trunc, true, false, "old"},
    };
    for (const Case& c : cases) {
        // Each row starts from a known state, because an earlier row may have created or emptied
        // the file.
        std::remove(path.c_str());
        if (c.existing)
            write_raw(path, "old");
        File f;
        EXPECT_EQ(f.open(path.c_str(), c.mode), c.opens) << c.mode;
        // A failed open leaves the mode at 0, which is also what a File that was never opened has
        // to show.
        EXPECT_EQ(f.mode(), c.opens ? c.mode : 0) << c.mode;
        // The File is still open here, so this sees the effect of the open alone, before close
        // could change anything.
        EXPECT_EQ(std::filesystem::exists(path) ? read_raw(path) : "-", c.after) << c.mode;
    }
}

TEST(File, FailedOpensLogByModeAndRefusedModesStaySilent) {
    TempDir dir;
    File f;
    tarvo::LogCapture capture;
    EXPECT_FALSE(f.open((dir / "missing").c_str(), in));
    std::string log = capture.take();
    // A search from position 0 backwards can match only at the start, so this is a prefix test
    // that leaves the system's own error text open.
    EXPECT_EQ(log.rfind("[tarvo.io] warning: '" + dir / "missing" + "' open failed: ", 0), 0u) << log;
    EXPECT_EQ(log.back(), '\n');

    EXPECT_FALSE(f.open((dir / "no_dir/x").c_str(), out));
    log = capture.take();
    // A failed open for writing is logged as an error, while the failed open for reading above was
    // a warning.
    EXPECT_EQ(log.rfind("[tarvo.io] error: ", 0), 0u) << log;

    // These modes are turned down as invalid requests. No message is logged, unlike for an open
    // that the system refused.
    EXPECT_FALSE(f.open((dir / "x").c_str(), in | app));
    EXPECT_FALSE(f.open((dir / "x").c_str(), 0));
    EXPECT_EQ(capture.take(), "");
}

TEST(File, FoldersAndReadOnlyFiles) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    write_raw(dir / "ro.txt", "keep");
    std::filesystem::permissions(dir / "ro.txt", std::filesystem::perms::owner_read);
    File f;
    EXPECT_FALSE(f.open((dir / "sub").c_str(), in));
    EXPECT_FALSE(f.open((dir / "sub").c_str(), out));
    // Truncation must not happen before the open is known to succeed, or the content checked next
    // would be gone.
    EXPECT_FALSE(f.open((dir / "ro.txt").c_str(), out | open_mode::trunc));
    EXPECT_EQ(read_raw(dir / "ro.txt"), "keep");
    EXPECT_TRUE(f.open((dir / "ro.txt").c_str(), in | binary));
}

TEST(File, OpenTwiceFailsAndKeepsTheFileOpen) {
    TempDir dir;
    File f;
    ASSERT_TRUE(f.open((dir / "a").c_str(), out | binary));
    // The second open is refused before it touches the disk: "b" is not created, and the write
    // below still goes to "a".
    EXPECT_FALSE(f.open((dir / "b").c_str(), out | binary));
    EXPECT_EQ(f.write("xy", 2), 2);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.close());
    EXPECT_EQ(read_raw(dir / "a"), "xy");
    EXPECT_FALSE(std::filesystem::exists(dir / "b"));
}

// Two handles write to one file in turn, which shows that append mode finds the end anew at each
// write.
TEST(File, AppendLandsAtTheEndAfterAnotherWriter) {
    TempDir dir;
    const std::string path = dir / "log";
    File a, b;
    ASSERT_TRUE(a.open(path.c_str(), out | app | binary));
    ASSERT_TRUE(b.open(path.c_str(), out | binary));
    EXPECT_EQ(a.write("one ", 4), 4);
    // This file was opened without app, so it starts at 0 and must be moved past the 4 bytes
    // already there.
    b.seek(0, 2);
    EXPECT_EQ(b.write("two ", 4), 4);
    // The last write through this handle ended at 4, but the file is now 8 bytes long. Writing at
    // the remembered place would overwrite "two ".
    EXPECT_EQ(a.write("three", 5), 5);
    a.close();
    b.close();
    EXPECT_EQ(read_raw(path), "one two three");
}

TEST(File, TextModeReadsAcrossBlockBoundaries) {
    TempDir dir;
    const std::string path = dir / "t.txt";
    // The bytes on disk and the text that text mode must deliver for them.
    struct Case {
        std::string raw, text;
    };
    // CR LF becomes one line feed, and in "a\r\r\n" only the second CR belongs to the pair. The
    // literal with Ctrl-Z is split because c and d are hex digits and would otherwise join the
    // \x1A escape.
    const Case cases[] = {
        {"a\r\nb", "a\nb"},
        {"a\rb\r", "a\rb\r"}, // a CR not followed by LF stays
        {"\r\n\r\nx\r\n", "\n\nx\n"},
        {"ab\x1A"
         "cd",
         "ab"}, // Ctrl-Z ends the text
        {"\x1A", ""},
        {"a\r\r\n", "a\r\n"},
    };
    for (const Case& c : cases) {
        write_raw(path, c.raw);
        // Small blocks force a pair apart: with blocks of 2, "a\r\nb" has its CR at the end of one
        // block and the LF after it. The result must be the same for each size.
        for (int block : {1, 2, 3, 64}) {
            File f;
            ASSERT_TRUE(f.open(path.c_str(), in));
            EXPECT_EQ(read_all(f, block), c.text) << "block " << block << " raw " << c.raw;
            // Asking for no characters is valid even without a buffer.
            EXPECT_EQ(f.read(nullptr, 0), 0);
        }
    }
    // Binary mode translates nothing.
    write_raw(path, "a\r\n\x1A"
                    "b");
    File f;
    ASSERT_TRUE(f.open(path.c_str(), in | binary));
    EXPECT_EQ(read_all(f, 2), "a\r\n\x1A"
                              "b");
}

TEST(File, ReadingStopsAtCtrlZForGood) {
    TempDir dir;
    write_raw(dir / "z", "abc\x1A"
                         "def");
    File f;
    ASSERT_TRUE(f.open((dir / "z").c_str(), in));
    char buf[16];
    EXPECT_EQ(f.read(buf, 2), 2);
    // One character, the 'c', is left before the Ctrl-Z, so the read comes back short. Later reads
    // keep giving 0 and do not go on to "def".
    EXPECT_EQ(f.read(buf, 16), 1);
    EXPECT_EQ(f.read(buf, 16), 0);
    EXPECT_EQ(f.read(buf, 16), 0);
}

TEST(File, SeekFailures) {
    TempDir dir;
    write_raw(dir / "five", "12345");
    File f;
    ASSERT_TRUE(f.open((dir / "five").c_str(), in | binary));
    EXPECT_EQ(f.size(), 5);
    // The second argument picks the origin: 0 is the start, 1 the current position, 2 the end. Ten
    // back from the end of five bytes lies before the start, which is refused.
    EXPECT_EQ(f.seek(-10, 2), -1);
    EXPECT_EQ(f.seek(-1, 0), -1);
    // There is no origin 3, so the call fails whatever the offset is.
    EXPECT_EQ(f.seek(0, 3), -1);
    EXPECT_EQ(f.seek(-5, 2), 0);
    EXPECT_EQ(f.seek(3, 0), 3);
    // From 3 one back is 2, so the next byte read is '3', the third one.
    EXPECT_EQ(f.seek(-1, 1), 2);
    char c = 0;
    EXPECT_EQ(f.read(&c, 1), 1);
    EXPECT_EQ(c, '3');
}

TEST(File, TextLengthCountsLineFeedsTwiceInTextMode) {
    TempDir dir;
    write_raw(dir / "x", "");
    const std::string text = "a\nb\n";
    File text_file, binary_file;
    ASSERT_TRUE(text_file.open((dir / "x").c_str(), in));
    ASSERT_TRUE(binary_file.open((dir / "x").c_str(), in | binary));
    // The text has 4 characters, two of them line feeds. Text mode counts each of those as CR LF,
    // which gives 6; binary mode counts 4.
    EXPECT_EQ(text_file.text_length(text.data(), text.data() + text.size()), 6);
    EXPECT_EQ(binary_file.text_length(text.data(), text.data() + text.size()), 4);
}

TEST(File, AttachedHandleIsNotClosed) {
    TempDir dir;
    File owner;
    ASSERT_TRUE(owner.open((dir / "h").c_str(), out | binary));
    {
        File attached;
        // An invalid handle is refused and leaves the File free for the attach that follows.
        EXPECT_FALSE(attached.attach(invalid_file_handle, out | binary));
        ASSERT_TRUE(attached.attach(owner.handle(), out | binary));
        // A File that already has a handle does not take another, not even the same one.
        EXPECT_FALSE(attached.attach(owner.handle(), out | binary));
        // Both objects share one handle and so one file position, which is why "+own" lands right
        // after "via".
        EXPECT_EQ(attached.write("via", 3), 3);
    }
    EXPECT_EQ(owner.write("+own", 4), 4); // still open after the attached file went
    owner.close();
    EXPECT_EQ(read_raw(dir / "h"), "via+own");
}

TEST(SystemErrorInfo, DescribesTheHostTextAndTheContext) {
    SystemErrorInfo info(2); // ENOENT
    info.context = "f.txt";
    char buffer[256];
    // The result is the length without the terminating zero, as the strlen check confirms.
    const size_t n = info.describe(buffer, sizeof buffer);
    const std::string text(buffer, size_t(n));
    EXPECT_EQ(text, platform::error_text(2) + " ('f.txt')");
    EXPECT_EQ(std::strlen(buffer), size_t(n));
    // A small buffer cuts and stays terminated.
    char small[5];
    // Five bytes hold four characters and the terminator. The count is what was stored, not the
    // full length of the description.
    EXPECT_EQ(info.describe(small, sizeof small), 4u);
    EXPECT_EQ(std::strlen(small), 4u);
    // Without a buffer nothing is written, whatever size is claimed.
    EXPECT_EQ(info.describe(nullptr, 10), 0u);
    std::ostringstream out;
    out << info;
    EXPECT_EQ(out.str(), text);
}
