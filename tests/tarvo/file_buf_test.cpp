/*
 * Drives file-backed stream buffers through the public std::streambuf calls and compares the
 * results with the raw bytes on disk. FileBuf opens a path or takes an open handle, while
 * BasicFileBuf works over a File handed to it. The tests centre on keeping four things in step:
 * the characters already read, the characters put back, the output not yet written and the offset
 * of the file itself. Seeks are where these meet, so many cases write or read, seek, and then
 * check both the reported position and the next character.
 */
#include "tarvo/io/file_buf.h"
#include "tarvo/log_file_buf.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <istream>
#include <ostream>

using namespace tarvo;
using namespace tarvo::open_mode;
using tarvo::io::BasicFileBuf;
using tarvo::io::FileBuf;

namespace {

// Consumes the rest of the buffer. The result of sbumpc stays an int until it has been compared
// with EOF, because a char could not tell the byte 0xFF from the end of the file.
std::string drain(std::streambuf& buf) {
    std::string out;
    for (int c; (c = buf.sbumpc()) != EOF;)
        out += char(c);
    return out;
}

// Takes at most n characters. The count is tested before the read, so drain_n(buf, 3) leaves the
// fourth character in the buffer.
std::string drain_n(std::streambuf& buf, int n) {
    std::string out;
    for (int c; n-- > 0 && (c = buf.sbumpc()) != EOF;)
        out += char(c);
    return out;
}

} // namespace

// The writing buffer lives in an inner scope because its destruction is what puts the last
// characters into the file. The second half then reads the same file through a new buffer.
TEST(FileBuf, StreamsWriteAndReadThroughIt) {
    TempDir dir;
    const std::string path = dir / "s.txt";
    {
        FileBuf buf;
        ASSERT_EQ(buf.open(path.c_str(), out | open_mode::trunc | binary), &buf);
        EXPECT_EQ(buf.name(), path);
        std::ostream os(&buf);
        os << "value " << 42 << '\n';
        EXPECT_NE(read_raw(path), "value 42\n"); // still buffered
    }                                            // the destructor writes pending output
    EXPECT_EQ(read_raw(path), "value 42\n");

    FileBuf buf;
    ASSERT_TRUE(buf.open(path.c_str(), in | binary));
    std::istream is(&buf);
    std::string word;
    int n = 0;
    is >> word >> n;
    EXPECT_EQ(word, "value");
    EXPECT_EQ(n, 42);
    // A successful close returns the buffer itself. Once nothing is open, close returns null.
    EXPECT_EQ(buf.close(), &buf);
    EXPECT_FALSE(buf.is_open());
    EXPECT_EQ(buf.close(), nullptr);
}

TEST(FileBuf, UnbufferedReadsTakeOneCharacterFromTheFile) {
    TempDir dir;
    write_raw(dir / "u", "abcdef");
    for (bool unbuffered : {false, true}) {
        // Declared before the buffer so that it is destroyed after it, as the buffer works through
        // a pointer to this file.
        File file;
        ASSERT_TRUE(file.open((dir / "u").c_str(), in | binary));
        BasicFileBuf buf;
        buf.set_file(&file, "u");
        if (unbuffered)
            buf.pubsetbuf(nullptr, 0);
        EXPECT_EQ(buf.sbumpc(), 'a');
        // A seek by 0 from the current position moves nothing and returns the file's own offset.
        // After one character the buffered run has already read the whole file, so the offset is
        // 6; the unbuffered run has read one byte, so it is 1.
        EXPECT_EQ(file.seek(0, 1), unbuffered ? 1 : 6);
        EXPECT_EQ(drain(buf), "bcdef");
    }
}

TEST(FileBuf, SeekFlushesWritesBeforeReading) {
    TempDir dir;
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "rw").c_str(), in | out | open_mode::trunc | binary));
    buf.sputn("hello world", 11);
    // The 11 characters may still be pending here. They must reach the file before the position
    // moves, or the drain below would not find them.
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::beg), 0);
    EXPECT_EQ(drain(buf), "hello world");
    // The file is 11 bytes long, so five back from the end is 6, the 'w'.
    EXPECT_EQ(buf.pubseekoff(-5, std::ios_base::end), 6);
    EXPECT_EQ(buf.sbumpc(), 'w');
    // Moves inside what was read only move the read position.
    EXPECT_EQ(buf.pubseekoff(-1, std::ios_base::cur), 6);
    // Position 6 plus 2 is 8, and the ninth character of "hello world" is 'r'.
    EXPECT_EQ(buf.pubseekoff(2, std::ios_base::cur), 8);
    EXPECT_EQ(buf.sbumpc(), 'r');
    EXPECT_EQ(buf.pubseekpos(1), 1);
    EXPECT_EQ(buf.sbumpc(), 'e');
}

TEST(FileBuf, ASeekAmongTheBytesReadGivesWhatAFreshReadWould) {
    TempDir dir;
    const std::string text = "0123456789";
    write_raw(dir / "f", text);
    // A binary file open for reading alone seeks among the bytes it holds; the others read anew.
    for (const int mode : {in | binary, in | out | binary}) {
        FileBuf buf;
        ASSERT_TRUE(buf.open((dir / "f").c_str(), mode));
        EXPECT_EQ(buf.sbumpc(), '0');
        // The order matters: forward to 4, back to the first byte, then to 10, which is the end
        // and gives EOF. The move to 7 shows that reading recovers after that EOF.
        for (const int to : {4, 0, 10, 7, 9}) {
            EXPECT_EQ(buf.pubseekpos(to), to) << mode;
            EXPECT_EQ(buf.sgetc(), to < 10 ? text[size_t(to)] : EOF) << mode << " at " << to;
            EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), to) << mode;
        }
        // The last target was 9, and sgetc looks at a character without taking it, so exactly the
        // '9' is left.
        EXPECT_EQ(drain(buf), "9");
        EXPECT_EQ(buf.pubseekpos(2), 2);
        EXPECT_EQ(drain(buf), text.substr(2));
    }
}

TEST(FileBuf, ASeekAfterAPutbackReadsTheFileNotThePutBackCharacter) {
    TempDir dir;
    write_raw(dir / "f", "abcdef");
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "f").c_str(), in | binary));
    EXPECT_EQ(drain_n(buf, 3), "abc");
    EXPECT_EQ(buf.sputbackc('X'), 'X'); // replaces the 'c' inside the get area
    // The seek has to drop the altered get area. Reusing it would make the drain give "abXdef".
    EXPECT_EQ(buf.pubseekpos(0), 0);
    EXPECT_EQ(drain(buf), "abcdef");
}

TEST(FileBuf, ItsPositionFollowsEveryMoveOfTheFile) {
    TempDir dir;
    write_raw(dir / "f", "0123456789");
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "f").c_str(), in | out | ate | binary));
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 10) << "opened at the end";
    buf.sputn("ab", 2);
    // Pending output counts towards the position: opened at 10, plus the two characters, is 12.
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 12);
    EXPECT_EQ(buf.pubseekpos(3), 3);
    EXPECT_EQ(buf.sbumpc(), '3');
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 4);
    // Reading goes on from 4 through the six old digits and then the "ab" written earlier, which
    // brings the position to 12 again.
    EXPECT_EQ(drain(buf), "456789ab");
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 12);
    EXPECT_EQ(buf.pubseekoff(-2, std::ios_base::end), 10);
    // The position is 10, where "ab" begins, so these two characters replace it and the file does
    // not grow.
    buf.sputn("XY", 2);
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 12);
    EXPECT_EQ(buf.pubseekoff(1, std::ios_base::beg), 1);
    EXPECT_EQ(buf.sbumpc(), '1');
    buf.close();
    EXPECT_EQ(read_raw(dir / "f"), "0123456789XY");
}

TEST(FileBuf, TextModeSeeksOnlyByZero) {
    TempDir dir;
    write_raw(dir / "t", "a\r\nb\r\nc");
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "t").c_str(), in));
    EXPECT_EQ(buf.sbumpc(), 'a');
    EXPECT_EQ(buf.sbumpc(), '\n');
    // In text mode characters and file bytes do not match one to one, so a move by a nonzero count
    // is refused. The refusal leaves the read position where it was, as the next two checks show.
    EXPECT_EQ(buf.pubseekoff(1, std::ios_base::cur), -1);
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 3); // a, CR, LF in the file
    EXPECT_EQ(drain(buf), "b\nc");
}

TEST(FileBuf, PutbackAreaHoldsEightCharacters) {
    TempDir dir;
    write_raw(dir / "p", "xyz");
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "p").c_str(), in | binary));
    EXPECT_EQ(buf.sbumpc(), 'x');
    EXPECT_EQ(buf.sungetc(), 'x');      // inside the get area
    EXPECT_EQ(buf.sputbackc('q'), 'q'); // the putback area takes over
    // Only the put-back 'q' is counted, not the characters of the file that wait behind it.
    EXPECT_EQ(buf.in_avail(), 1);
    for (char c = '1'; c <= '7'; ++c)
        EXPECT_EQ(buf.sputbackc(c), c);
    // The 'q' and the digits 1 to 7 fill the eight places. The refused character leaves them
    // intact, and they come out last in, first out, before the file's own text.
    EXPECT_EQ(buf.sputbackc('9'), EOF); // the ninth
    EXPECT_EQ(drain(buf), "7654321qxyz");
}

TEST(FileBuf, AFailedWriteStopsWritingUntilTheNextSeek) {
    FileBuf buf;
    // This Linux device opens normally and fails each write with ENOSPC, which gives a write error
    // without filling a disk.
    ASSERT_TRUE(buf.open("/dev/full", out | binary));
    // Without a buffer sputc goes to the file at once, so the failure shows in its own result and
    // not at a later flush.
    buf.pubsetbuf(nullptr, 0);
    tarvo::LogCapture capture;
    EXPECT_EQ(buf.sputc('x'), EOF);
    const std::string log = capture.take();
    EXPECT_EQ(log.rfind("[tarvo.io] error: writing failed: ", 0), 0u) << log;
    ASSERT_NE(buf.error_info(), nullptr);
    EXPECT_EQ(buf.error_info()->code(), uint32_t(ENOSPC));
    EXPECT_EQ(buf.sputc('y'), EOF); // refused without trying
    EXPECT_EQ(buf.pubseekoff(0, std::ios_base::beg), 0);
    EXPECT_EQ(buf.sputc('z'), EOF); // tried again after the seek
    // The new message proves that a write was really attempted. The earlier text was removed by
    // the first take.
    EXPECT_FALSE(capture.take().empty());
}

TEST(FileBuf, WorksOverAnAttachedHandle) {
    TempDir dir;
    write_raw(dir / "h", "rules");
    File owner;
    ASSERT_TRUE(owner.open((dir / "h").c_str(), in | binary));
    {
        // A buffer built on a handle does not own it: its destruction leaves the handle open for
        // the owner.
        FileBuf buf(owner.handle(), in | binary);
        EXPECT_TRUE(buf.is_open());
        // Nothing has been read yet, so the count comes from what is left in the file.
        EXPECT_EQ(buf.in_avail(), 5);
        EXPECT_EQ(drain(buf), "rules");
    }
    EXPECT_EQ(owner.seek(0, 0), 0); // still open
    char c = 0;
    EXPECT_EQ(owner.read(&c, 1), 1);
}

// The refused read leaves the buffer usable for writing, and in_avail gives -1, the streambuf
// answer for no characters to expect.
TEST(FileBuf, ReadingAWriteOnlyFileGivesEndOfFile) {
    TempDir dir;
    FileBuf buf;
    ASSERT_TRUE(buf.open((dir / "w").c_str(), out));
    EXPECT_EQ(buf.sgetc(), EOF);
    EXPECT_EQ(buf.sputc('a'), 'a');
    EXPECT_EQ(buf.in_avail(), -1);
}
