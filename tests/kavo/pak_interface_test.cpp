/*
 * Checks that one interface serves archive entries and plain disk files through the same calls.
 * The tests on PakInterface mostly build archive bytes, write them to a temporary folder, add them
 * to a local instance, then open entries by name and compare what the reads, seeks and positions
 * give. Archive entries and disk text files treat carriage returns differently, so each kind has
 * its own reading tests. The last two tests call the free functions instead, which go through the
 * shared gPakInterface or, when there is none, straight to the disk.
 */
#include "kavo/resources/pak_interface.h"

#include "kavo/common.h"
#include "kavo/paths.h"
#include "pak_test_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pak_test::ArchiveBytes;
using pak_test::TempFolder;

namespace {

// An element size of 1 makes the returned count a number of bytes, so a short last chunk is kept
// whole. The small chunk splits even short contents: ten bytes come as 7, then 3, then the 0 that
// ends the loop.
std::string ReadAll(PakInterface& pak, PakFile* file) {
    std::string out;
    char chunk[7];
    for (size_t n; (n = pak.FRead(chunk, 1, sizeof chunk, file)) > 0;)
        out.append(chunk, n);
    return out;
}

// A name that cannot be opened gives a marker text, so a test can tell it from an entry that
// exists but holds no bytes.
std::string Slurp(PakInterface& pak, const std::string& name) {
    PakFile* file = pak.FOpen(name.c_str(), "rb");
    if (!file)
        return "<none>";
    std::string out = ReadAll(pak, file);
    pak.FClose(file);
    return out;
}

// Keeps the int that FGetC returns, so the end marker is compared before any narrowing to char.
std::vector<int> Chars(PakInterface& pak, PakFile* file) {
    std::vector<int> out;
    for (int c; (c = pak.FGetC(file)) != kPakEOF;)
        out.push_back(c);
    return out;
}

// One archive in a temporary folder, added to a private (unpublished) instance.
struct OneArchive {
    // Declared before pak, so it is destroyed after it: the folder is deleted only once the
    // interface that read from it is gone.
    TempFolder temp;
    PakInterface pak;
    explicit OneArchive(const std::vector<pak_test::File>& files) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(pak.AddPakFile(temp.Write("one.pak", ArchiveBytes(files))));
    }
};

} // namespace

// A key is upper case with single back-slashes, whichever slashes the name used. The current
// directory is cut from the front in any letter case, while another absolute path keeps its drive.
// Each '..' removes the part before it and is dropped when none is left, so a\..\..\b becomes B. A
// leading '.' stays in the key.
TEST(PakInterface, NormalizePathTable) {
    struct Case {
        std::string name, key;
    } cases[] = {
        {"data/images/logo.png", "DATA\\IMAGES\\LOGO.PNG"},
        {"DATA\\IMAGES\\LOGO.PNG", "DATA\\IMAGES\\LOGO.PNG"},
        {"data\\\\images//\\logo.png", "DATA\\IMAGES\\LOGO.PNG"},
        {Kavo::GetCurDir() + "/data/images/logo.png", "DATA\\IMAGES\\LOGO.PNG"},
        {Kavo::StringToUpper(Kavo::GetCurDir()) + "\\data\\images\\logo.png", "DATA\\IMAGES\\LOGO.PNG"},
        {"data\\sub\\..\\x.png", "DATA\\X.PNG"},
        {"a\\..\\b.png", "B.PNG"},
        {"a\\b\\..\\..\\c", "C"},
        {"a\\..\\..\\b", "B"},
        {".\\data\\x.png", ".\\DATA\\X.PNG"},
        {"a\\.hidden", "A\\.HIDDEN"},
        {"C:\\elsewhere\\x", "C:\\ELSEWHERE\\X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PakInterface::NormalizePath(c.name), c.key) << c.name;
}

TEST(PakInterface, LookupIgnoresCaseAndSpelling) {
    OneArchive a({{"data\\images\\logo.png", "LOGO"}, {"Data\\X.png", "X"}, {"b.png", "B"}});
    for (std::string name : {"data/images/logo.png", "DATA\\IMAGES\\LOGO.PNG", "data\\\\images\\logo.png"})
        EXPECT_EQ(Slurp(a.pak, name), "LOGO") << name;
    EXPECT_EQ(Slurp(a.pak, Kavo::GetCurDir() + "/data/images/logo.png"), "LOGO");
    // The '..' cancels 'sub', which exists nowhere, and leaves DATA\X.PNG, the key of the entry
    // added as Data\X.png.
    EXPECT_EQ(Slurp(a.pak, "data\\sub\\..\\x.png"), "X");
    EXPECT_EQ(Slurp(a.pak, "a\\..\\b.png"), "B");
    EXPECT_EQ(Slurp(a.pak, ".\\data\\x.png"), "<none>"); // not a key: the disk has no such file either
    // Reading modes reach the archive with or without a text or binary flag, and in upper case
    // too.
    for (const char* mode : {"r", "rt", "RB"}) {
        PakFile* f = a.pak.FOpen("b.png", mode);
        ASSERT_NE(f, nullptr) << mode;
        EXPECT_EQ(a.pak.FGetC(f), 'B');
        a.pak.FClose(f);
    }
}

TEST(PakInterface, LastAddedArchiveAndLaterRecordWin) {
    TempFolder temp;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(temp.Write("xml.pak", ArchiveBytes({{"shared.txt", "from xml"}, {"only_xml", "x"}}))));
    // The names differ from the earlier ones only in case, so they collide as keys. The newer
    // archive hides the older one's entry, and within one archive the second of two equal records
    // hides the first.
    ASSERT_TRUE(pak.AddPakFile(
        temp.Write("main.pak", ArchiveBytes({{"SHARED.TXT", "from main"}, {"twice", "first"}, {"TWICE", "second"}}))));
    EXPECT_EQ(Slurp(pak, "shared.txt"), "from main");
    EXPECT_EQ(Slurp(pak, "only_xml"), "x");
    EXPECT_EQ(Slurp(pak, "twice"), "second");
}

TEST(PakInterface, WritingModesGoToTheDisk) {
    TempFolder temp;
    PakInterface pak;
    // The entry is named after an absolute path that has no disk file yet. The same host path can
    // therefore mean the entry or the file, and the open mode decides which.
    const std::string entry = temp.EntryName("held.txt");
    ASSERT_TRUE(pak.AddPakFile(temp.Write("a.pak", ArchiveBytes({{entry, "archived"}}))));
    const std::string host = (temp.path() / "held.txt").string();
    EXPECT_EQ(Slurp(pak, host), "archived");
    EXPECT_EQ(pak.FOpen(host.c_str(), "r+"), nullptr); // no disk file yet
    // Opening for writing and closing at once leaves an empty file, which the r+ below needs in
    // order to succeed.
    PakFile* out = pak.FOpen(host.c_str(), "w");
    ASSERT_NE(out, nullptr);
    pak.FClose(out);
    EXPECT_TRUE(std::filesystem::exists(host));
    PakFile* rw = pak.FOpen(host.c_str(), "r+");
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(pak.FGetC(rw), kPakEOF); // the empty disk file, not the archive entry
    pak.FClose(rw);
}

TEST(PakInterface, CharacterReadsDropCarriageReturnsBlockReadsDoNot) {
    // The wide contents hold zero bytes, so their length of 7 is given explicitly; a plain literal
    // would stop after the x.
    OneArchive a({{"crlf", "a\r\nb"}, {"wide", std::string("x\0\r\0y\0z", 7)}});
    PakFile* f = a.pak.FOpen("crlf", "rb");
    EXPECT_EQ(Chars(a.pak, f), (std::vector<int>{'a', '\n', 'b'}));
    a.pak.FClose(f);
    EXPECT_EQ(Slurp(a.pak, "crlf"), "a\r\nb");

    // Wide reads take two bytes at a time: x uses bytes 0 and 1, the carriage return in 2 and 3 is
    // skipped, and y uses 4 and 5. The z alone at 6 is too short for a character, and the failed
    // read leaves the position there.
    PakFile* w = a.pak.FOpen("wide", "rb");
    EXPECT_EQ(a.pak.FGetWC(w), 'x');
    EXPECT_EQ(a.pak.FGetWC(w), 'y');
    EXPECT_EQ(a.pak.FGetWC(w), kPakWEOF); // one byte left
    EXPECT_EQ(a.pak.FTell(w), 6);
    a.pak.FClose(w);
}

TEST(PakInterface, SeeksClampToTheEntry) {
    OneArchive a(std::vector<pak_test::File>{{"ten", "0123456789"}});
    PakFile* f = a.pak.FOpen("ten", "rb");
    // The steps run on one open file and depend on their order: the relative step of 3 starts from
    // the 4 set before it and lands on 7. Targets outside 0 to 10 are clamped and still report
    // success, and the unknown origin 99 leaves the position at 10.
    struct Step {
        int32_t offset;
        int origin;
        int expected;
    } steps[] = {{-5, SEEK_SET, 0},   {20, SEEK_SET, 10}, {4, SEEK_SET, 4},  {3, SEEK_CUR, 7},
                 {-100, SEEK_CUR, 0}, {-2, SEEK_END, 8},  {5, SEEK_END, 10}, {3, 99, 10}};
    for (const Step& s : steps) {
        EXPECT_EQ(a.pak.FSeek(f, s.offset, s.origin), 0);
        EXPECT_EQ(a.pak.FTell(f), s.expected) << s.offset << " " << s.origin;
    }
    a.pak.FSeek(f, 0, SEEK_END);
    // For an archive entry the end is a matter of position, so it shows before any read has
    // failed, and seeking back clears it.
    EXPECT_NE(a.pak.FEof(f), 0);
    EXPECT_EQ(a.pak.FGetC(f), kPakEOF);
    a.pak.FSeek(f, 2, SEEK_SET);
    EXPECT_EQ(a.pak.FEof(f), 0);
    EXPECT_EQ(a.pak.FGetC(f), '2');
    a.pak.FClose(f);
}

TEST(PakInterface, BlockReadsCountWholeElements) {
    OneArchive a(std::vector<pak_test::File>{{"six", "abcdef"}});
    PakFile* f = a.pak.FOpen("six", "rb");
    char buffer[16] = {};
    EXPECT_EQ(a.pak.FRead(buffer, 0, 5, f), 0u); // element size 0 reads nothing
    EXPECT_EQ(a.pak.FTell(f), 0);
    // Six bytes hold one whole element of 4 and two bytes of a second. All six are copied and the
    // position moves to 6, but the count is 1.
    EXPECT_EQ(a.pak.FRead(buffer, 4, 2, f), 1u); // the partial element is copied, not counted
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(a.pak.FTell(f), 6);
    // At position 6 a request of SIZE_MAX bytes would wrap to 5 if simply added, so the count has
    // to be limited by what is left.
    EXPECT_EQ(a.pak.FRead(buffer, 1, SIZE_MAX, f), 0u);
    a.pak.FClose(f);
}

TEST(PakInterface, LineReadsAndPushBack) {
    OneArchive a({{"six", "abcdef"}, {"lines", "one\r\ntwo\nthree"}});
    PakFile* f = a.pak.FOpen("six", "rb");
    // Push-back moves one byte back but not below the start, so at 0 the position stays put
    // although the call still returns the character.
    EXPECT_EQ(a.pak.UnGetC('z', f), 'z');
    EXPECT_EQ(a.pak.FTell(f), 0);
    char buffer[4];
    // The size includes the terminating zero, so a buffer of 4 takes three characters per call.
    // Null comes back only when nothing at all was read.
    ASSERT_NE(a.pak.FGetS(buffer, 4, f), nullptr);
    EXPECT_STREQ(buffer, "abc");
    ASSERT_NE(a.pak.FGetS(buffer, 4, f), nullptr);
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(a.pak.FGetS(buffer, 4, f), nullptr);
    a.pak.UnGetC('q', f);
    EXPECT_EQ(a.pak.FGetC(f), 'f'); // push-back stores nothing: the stored byte comes again
    a.pak.FClose(f);

    // The carriage return is dropped and the line feed kept; the last line has no line feed and is
    // still returned.
    PakFile* l = a.pak.FOpen("lines", "rt");
    char line[32];
    std::vector<std::string> got;
    while (a.pak.FGetS(line, sizeof line, l))
        got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"one\n", "two\n", "three"}));
    a.pak.FClose(l);
}

TEST(PakInterface, FindListsArchiveEntriesThenDiskFiles) {
    TempFolder temp;
    PakInterface pak;
    // The b entry is stored before the a entry, while the expected list has a first: matching
    // entries come out by name, not in stored order, and disk matches follow them.
    ASSERT_TRUE(pak.AddPakFile(temp.Write("f.pak", ArchiveBytes({{temp.EntryName("b.png"), "bb", 42},
                                                                 {temp.EntryName("a.png"), "a", 7},
                                                                 {temp.EntryName("c.txt"), "c"}}))));
    temp.Write("disk.png", "d");
    temp.Write("disk.txt", "t");
    const std::string pattern = (temp.path() / "*.png").string();
    PakFindData data;
    PakFind* find = pak.FindFirstFile(pattern.c_str(), &data);
    ASSERT_NE(find, nullptr);
    // FindFirstFile has already filled in the first match, so it is recorded before the loop asks
    // for the next.
    std::vector<std::string> names{data.cFileName};
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.ftLastWriteTime, 7u);
    EXPECT_EQ(data.dwFileAttributes, 0u);
    while (pak.FindNextFile(find, &data))
        names.push_back(data.cFileName);
    EXPECT_EQ(pak.FindClose(find), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "disk.png"}));

    const std::string exact = (temp.path() / "disk.txt").string();
    find = pak.FindFirstFile(exact.c_str(), &data); // no '*': the disk only
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(data.cFileName, "disk.txt");
    EXPECT_FALSE(pak.FindNextFile(find, &data));
    pak.FindClose(find);
    EXPECT_EQ(pak.FindFirstFile((temp.path() / "*.none").string().c_str(), &data), nullptr);
}

TEST(PakInterface, BadHeaderAddsNoEntries) {
    TempFolder temp;
    PakInterface pak;
    std::string bytes = ArchiveBytes({{"inside", "x"}});
    // Flipping one bit of the first stored byte is enough to have the whole archive refused, so
    // its entry cannot be opened.
    bytes[0] = char(bytes[0] ^ 1);
    EXPECT_FALSE(pak.AddPakFile(temp.Write("bad.pak", bytes)));
    EXPECT_EQ(Slurp(pak, "inside"), "<none>");
    EXPECT_FALSE(pak.AddPakFile((temp.path() / "missing.pak").string()));
    EXPECT_FALSE(pak.AddPakFile(temp.Write("empty.pak", "")));
}

TEST(PakInterface, EntriesPastTheEndAreLeftOut) {
    TempFolder temp;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(temp.Write("good.pak", ArchiveBytes({{"kept", "old"}}))));
    // The contents take 2 + 100 + 2 = 104 bytes. Cutting 60 leaves 44: both bytes of the first
    // entry and 42 of the second entry's 100. The archive is still accepted, with only the entry
    // that fits.
    std::string cut = ArchiveBytes({{"small", "ok"}, {"kept", std::string(100, 'n')}, {"after", "zz"}});
    cut.resize(cut.size() - 60); // the second entry now runs past the end, the third lies beyond it
    ASSERT_TRUE(pak.AddPakFile(temp.Write("cut.pak", cut)));
    EXPECT_EQ(Slurp(pak, "small"), "ok");
    EXPECT_EQ(Slurp(pak, "kept"), "old"); // the damaged record does not replace the good one
    EXPECT_EQ(Slurp(pak, "after"), "<none>");

    // A table that ends early is not refused either; the unfinished record just adds no entry.
    std::string truncated_table = ArchiveBytes({{"name", "x"}});
    truncated_table.resize(8 + 2 + 2); // the record stops inside its name
    ASSERT_TRUE(pak.AddPakFile(temp.Write("table.pak", truncated_table)));
    EXPECT_EQ(Slurp(pak, "name"), "<none>");
}

TEST(PakInterface, DiskFilesReadInTextOrBinaryMode) {
    TempFolder temp;
    PakInterface pak;
    const std::string path = temp.Write("text.txt", "a\r\nb\rc");
    PakFile* text = pak.FOpen(path.c_str(), "r");
    ASSERT_NE(text, nullptr);
    // On disk only a carriage return directly before a line feed is folded away; the lone one
    // before c survives, unlike in an archive entry.
    EXPECT_EQ(Chars(pak, text), (std::vector<int>{'a', '\n', 'b', '\r', 'c'}));
    pak.FClose(text);
    PakFile* binary = pak.FOpen(path.c_str(), "rb");
    // Binary mode folds nothing, so the wide read joins the first two bytes, low byte first.
    EXPECT_EQ(pak.FGetWC(binary), 'a' | '\r' << 8);
    EXPECT_EQ(pak.FSeek(binary, 0, SEEK_END), 0);
    EXPECT_EQ(pak.FTell(binary), 6);
    pak.FClose(binary);
}

TEST(PakInterface, DiskBlockReadsFoldTextAsTheCRuntime) {
    TempFolder temp;
    PakInterface pak;
    // The chunks of ReadAll (7 bytes) end between a CR and its LF.
    const std::string stored = "abcdef\r\ng\rh\r\r\n\x1A"
                               "after";
    const std::string path = temp.Write("text.txt", stored);
    PakFile* text = pak.FOpen(path.c_str(), "rt");
    ASSERT_NE(text, nullptr);
    // The first stored chunk ends on the carriage return of a pair, which must be held until the
    // next byte is known. In the run of two before the last line feed, only the second is folded.
    EXPECT_EQ(ReadAll(pak, text), "abcdef\ng\rh\r\n"); // Ctrl-Z ends the text
    char buffer[8] = {};
    EXPECT_EQ(pak.FRead(buffer, 1, 1, text), 0u); // and stays the end
    pak.FClose(text);

    // Whole elements only: five bytes of text make two elements of two.
    const std::string pair_path = temp.Write("pairs.txt", "a\r\nbcd");
    // Folding leaves a, line feed, b, c, d. All five bytes reach the buffer, but the fifth is half
    // an element and is not counted.
    PakFile* pairs = pak.FOpen(pair_path.c_str(), "r");
    EXPECT_EQ(pak.FRead(buffer, 2, 4, pairs), 2u);
    EXPECT_EQ(std::string(buffer, 5), "a\nbcd");
    pak.FClose(pairs);

    PakFile* binary = pak.FOpen(path.c_str(), "rb");
    EXPECT_EQ(ReadAll(pak, binary), stored);
    pak.FClose(binary);
}

TEST(PakInterface, ATextWithAUtf16MarkReadsAsItsBytes) {
    TempFolder temp;
    PakInterface pak;
    for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
        // Contains a carriage return pair and two 0x1A bytes, which would be folded or end the
        // text in a one-byte file. After either mark they must come back unchanged.
        const std::string stored = mark + std::string("\x1A\x04\r\n\x1A", 5);
        const std::string path = temp.Write("wide.txt", stored);
        PakFile* text = pak.FOpen(path.c_str(), "r");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(ReadAll(pak, text), stored);
        pak.FClose(text);
    }
    // A one-byte text still ends at its Ctrl-Z, also where its first bytes look like half a mark.
    PakFile* plain = pak.FOpen(temp.Write("plain.txt", "\xFFx\x1Ay").c_str(), "r");
    EXPECT_EQ(ReadAll(pak, plain), "\xFFx");
    pak.FClose(plain);
}

// Block reads fold a text file a block at a time; they must give what reading it character by
// character gives, wherever the blocks end, and leave a Ctrl-Z as the end for later reads.
TEST(PakInterface, DiskBlockReadsMatchCharacterReads) {
    TempFolder temp;
    PakInterface pak;
    std::string stored;
    // A fixed seed gives the same text on every run. Two of the six pieces are carriage returns,
    // so lone ones, runs and pairs fall on many block edges.
    uint32_t state = 7;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        static const char pieces[] = {'\r', '\n', 'x', 'y', '\r', ' '};
        stored += pieces[(state >> 16) % sizeof pieces];
    }
    // The three texts end normally, end on a lone carriage return, and hold a Ctrl-Z at offset
    // 2000 with more text behind it that must not be read.
    for (const std::string& text : {stored, stored + "\r", stored.substr(0, 1999) + "\r\x1A" + stored}) {
        const std::string path = temp.Write("folded.txt", text);
        PakFile* by_char = pak.FOpen(path.c_str(), "r");
        const std::vector<int> chars = Chars(pak, by_char);
        const std::string expected(chars.begin(), chars.end());
        // The position after the end is compared as well, so a block read may not leave the file
        // further along than character reads do.
        const int end_at = pak.FTell(by_char);
        pak.FClose(by_char);
        for (size_t block : {1u, 2u, 3u, 7u, 64u, 4096u, 100000u}) {
            PakFile* file = pak.FOpen(path.c_str(), "r");
            std::string got, chunk(block, '\0');
            for (size_t n; (n = pak.FRead(chunk.data(), 1, block, file)) > 0;)
                got.append(chunk, 0, n);
            EXPECT_EQ(got, expected) << "blocks of " << block;
            EXPECT_EQ(pak.FTell(file), end_at) << "blocks of " << block;
            EXPECT_EQ(pak.FGetC(file), kPakEOF);
            pak.FClose(file);
        }
    }
}

TEST(PakFunctions, GoThroughThePublishedInstance) {
    // Needs an instance that is already published, since the test uses gPakInterface directly.
    ASSERT_EQ(GetPakInterface(), gPakInterface);
    PakInterface second;
    EXPECT_EQ(GetPakInterface(), gPakInterface); // the first instance stays published

    TempFolder temp;
    // Nothing here takes the archive out of the shared instance again, so the entry has a name
    // that no other test uses.
    ASSERT_TRUE(
        gPakInterface->AddPakFile(temp.Write("published.pak", ArchiveBytes({{"pak_functions_entry", "hi\r\n"}}))));
    PakFile* f = PakFOpen("PAK_FUNCTIONS_ENTRY", "rb");
    ASSERT_NE(f, nullptr);
    char line[8];
    EXPECT_STREQ(PakFGetS(line, sizeof line, f), "hi\n");
    EXPECT_NE(PakFEof(f), 0);
    EXPECT_EQ(PakFSeek(f, 1, SEEK_SET), 0);
    EXPECT_EQ(PakFTell(f), 1);
    // This read moves from 1 to 2 and the push-back returns to 1, so the block read gets i, the
    // carriage return and the line feed: three bytes.
    EXPECT_EQ(PakFGetC(f), 'i');
    EXPECT_EQ(PakUnGetC('i', f), 'i');
    EXPECT_EQ(PakFRead(line, 1, 8, f), 3u);
    EXPECT_EQ(PakFGetWC(f), kPakWEOF);
    EXPECT_EQ(PakFClose(f), 0);
}

TEST(PakFunctions, WithoutAnInstanceTheDiskServes) {
    TempFolder temp;
    const std::string path = temp.Write("plain.txt", "xy\n");
    // The statement runs in a child process, so deleting the shared instance there does not touch
    // the other tests. Each check is folded into ok, which becomes the exit code the parent
    // expects to be 0.
    EXPECT_EXIT(
        {
            delete gPakInterface;
            gPakInterface = nullptr;
            bool ok = GetPakInterface() == nullptr;
            PakFile* f = PakFOpen(path.c_str(), "rb");
            ok = ok && f && PakFGetC(f) == 'x' && PakFTell(f) == 1 && PakUnGetC('x', f) == 'x';
            char line[8];
            ok = ok && PakFGetS(line, sizeof line, f) && std::string(line) == "xy\n" && PakFGetC(f) == kPakEOF &&
                 PakFEof(f);
            ok = ok && PakFSeek(f, 0, SEEK_SET) == 0 && PakFRead(line, 1, 8, f) == 3 && PakFClose(f) == 0;
            ok = ok && PakFOpen((path + ".missing").c_str(), "rb") == nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
