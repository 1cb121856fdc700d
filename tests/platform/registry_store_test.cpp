/*
 * Exercises a registry kept as a text file of key lines and typed value lines. write and erase
 * change an in-memory copy and replace the file through a temporary file and a rename; read and
 * load are served from that copy. The copy and its nested holds belong to the path, so several
 * RegistryStore objects on one path act as one. Lines that do not read are dropped, the damaged
 * file is kept beside the new one and a reporter callback is told. The tests force failures at
 * chosen steps and count reads and renames to show what was not done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/file_replace.h"
#include "platform/registry_store.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"

using platform::RegistryStore;
using platform::ReplaceStep;

namespace {

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool Read(const RegistryStore& store, const std::string& key, const std::string& name, uint32_t& type,
          std::string& data) {
    return store.read(key, name, type, data);
}

} // namespace

TEST(RegistryStore, ValuesKeepTheirTypeAndExactBytesAcrossTheFile) {
    TempDir dir;
    RegistryStore store(dir / "sub/registry.reg");
    struct Case {
        const char* name;
        uint32_t type;
        std::string data;
    };
    // Data with NUL bytes is given with a length, since a std::string made from a plain literal
    // ends at the first NUL.
    const Case cases[] = {
        {"Dword", 4, std::string("\x1c\0\0\0", 4)},
        {"Text", 1, "ab\"c%]"},                     // no terminator: the length stays 6
        {"Terminated", 1, std::string("x\0", 2)},   // a written terminator stays too
        {"Cyrillic \xC6", 1, "\xC0\xE1\x98\x7F\n"}, // code-page bytes, 0x98 and controls
        {"Binary", 3, std::string("\x00\xFF\x10", 3)},
        {"Empty", 3, ""},
        {"ShortDword", 4, "\x01\x02"}, // a DWORD of the wrong size keeps its bytes
        {"Multi", 7, std::string("a\0b\0\0", 5)},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(store.write("SOFTWARE\\Tarvo\\Verdel\\Test3D", c.name, c.type, c.data.data(), c.data.size()));
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/registry.reg.tmp"));
    const RegistryStore reread(dir / "sub/registry.reg");
    for (const Case& c : cases) {
        uint32_t type = 0;
        std::string data;
        ASSERT_TRUE(Read(reread, "software\\TARVO\\verdel\\test3d", c.name, type, data)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    const std::string text = FileText(store.path());
    EXPECT_NE(text.find("[SOFTWARE\\Tarvo\\Verdel\\Test3D]\n"), std::string::npos) << text;
    // Type 4 with four bytes is written as a number, lowest byte first in memory: 1c 00 00 00
    // becomes 0000001c.
    EXPECT_NE(text.find("\"Dword\"=dword:0000001c\n"), std::string::npos) << text;
    // The quote, the percent sign and the closing bracket could be taken for syntax, so they
    // become a percent sign and two hex digits: 22, 25 and 5d.
    EXPECT_NE(text.find("\"Text\"=sz:\"ab%22c%25%5d\"\n"), std::string::npos) << text;
}

TEST(RegistryStore, NamesCompareWithoutCaseAndWritesReplace) {
    TempDir dir;
    RegistryStore store(dir / "registry.reg");
    uint32_t type = 0;
    std::string data;
    EXPECT_FALSE(store.read("SOFTWARE\\A", "Value", type, data));
    ASSERT_TRUE(store.write("SOFTWARE\\A", "Value\xC6", 1, "one", 3));
    // 0xC6 and 0xE6 are the capital and small form of one letter in Windows code page 1251, so
    // this is the same value and is replaced, type and all.
    ASSERT_TRUE(store.write("software\\a", "VALUE\xE6", 3, "2", 1));
    ASSERT_TRUE(store.write("SOFTWARE\\A\\B", "Value\xC6", 1, "three", 5));
    const std::vector<RegistryStore::Key> keys = store.load();
    // SOFTWARE\A\B is a key of its own, not part of A; the erase below leaves its value alone.
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(keys[0].values.size(), 1u);
    EXPECT_EQ(keys[0].values[0].name, "Value\xC6"); // the first spelling stays
    ASSERT_TRUE(store.read("SOFTWARE\\A", "value\xE6", type, data));
    EXPECT_EQ(type, 3u);
    EXPECT_EQ(data, "2");
    EXPECT_TRUE(store.erase("SOFTWARE\\A", "VALUE\xC6"));
    EXPECT_FALSE(store.erase("SOFTWARE\\A", "VALUE\xC6"));
    EXPECT_FALSE(store.read("SOFTWARE\\A", "Value\xC6", type, data));
    EXPECT_TRUE(store.read("SOFTWARE\\A\\B", "Value\xC6", type, data));
}

TEST(RegistryStore, AWriteThatChangesNothingLeavesTheFileAsItIs) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    RegistryStore store(path);
    // A replacing write makes a new file beside the old one and renames it over, so the inode
    // number changes; an unchanged number shows that the file was not replaced.
    const auto inode = [&path] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_ino;
    };
    ASSERT_TRUE(store.write("K", "V", 4, "\x01\0\0\0", 4));
    const auto written = inode();
    // Key and value name match without case, so even the other spelling counts as no change.
    ASSERT_TRUE(store.write("k", "v", 4, "\x01\0\0\0", 4));
    EXPECT_EQ(inode(), written) << "the same value again is no new file";
    ASSERT_TRUE(store.write("K", "V", 3, "\x01\0\0\0", 4));
    EXPECT_NE(inode(), written) << "another type is a change";
    uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(store.read("K", "V", type, data));
    EXPECT_EQ(type, 3u);
}

TEST(RegistryStore, LinesThatDoNotReadAreDroppedAndTheNextWriteLeavesThemOut) {
    TempDir dir;
    // Each text breaks a rule: no header line, a value before any key, four dword digits instead
    // of eight, a hex byte of one digit, a trailing comma, an escape with one digit, a type that
    // is not hex, a key line with no closing bracket.
    const std::string corrupt[] = {
        "",
        "not a store\n",
        "Kavo registry 1\n\"Orphan\"=dword:00000001\n",
        "Kavo registry 1\n[K]\n\"V\"=dword:0001\n",
        "Kavo registry 1\n[K]\n\"V\"=hex:0,\n",
        "Kavo registry 1\n[K]\n\"V\"=hex:00,\n",
        "Kavo registry 1\n[K]\n\"V\"=sz:\"%4\"\n",
        "Kavo registry 1\n[K]\n\"V\"=hex(zz):00\n",
        "Kavo registry 1\n[K\n",
    };
    for (const std::string& text : corrupt) {
        std::vector<RegistryStore::Key> keys;
        EXPECT_FALSE(RegistryStore::parse(text, keys)) << text;
    }
    const std::string path = dir / "registry.reg";
    std::ofstream(path, std::ios::binary) << corrupt[3];
    RegistryStore store(path);
    uint32_t type = 0;
    std::string data;
    EXPECT_FALSE(store.read("K", "V", type, data));
    ASSERT_TRUE(store.write("K", "W", 4, "\x01\0\0\0", 4));
    EXPECT_EQ(FileText(path), "Kavo registry 1\n\n[K]\n\"W\"=dword:00000001\n");
    // CR LF line ends read as well.
    std::vector<RegistryStore::Key> keys;
    // hex(7) carries the type number along with the bytes; 61,00 are the letter a and a NUL.
    EXPECT_TRUE(RegistryStore::parse("Kavo registry 1\r\n[K]\r\n\"W\"=hex(7):61,00\r\n", keys));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].values[0].data, std::string("a\0", 2));
}

TEST(RegistryStore, OneFlippedByteLosesAtMostTheLineItIsOnAndIsReported) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    std::vector<RegistryStore::Key> keys = {
        {"SOFTWARE\\A", {{"One", 4, std::string("\1\0\0\0", 4)}, {"Two", 1, "text"}}},
        {"SOFTWARE\\B", {{"Three", 3, "\xff\x00"}, {"Four", 1, "more"}}}};
    const std::string text = RegistryStore::format(keys);
    const auto value_count = [](const std::vector<RegistryStore::Key>& read) {
        size_t count = 0;
        for (const RegistryStore::Key& key : read)
            count += key.values.size();
        return count;
    };
    // Each byte in turn is XORed with 0x5A, which changes it whatever it was. A newline, 0x0A,
    // becomes 0x50, the letter P, and joins two lines, so one byte can cost both.
    for (size_t at = 0; at < text.size(); ++at) {
        std::string damaged = text;
        damaged[at] = char(damaged[at] ^ 0x5A);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::string> complaints;
        const RegistryStore store(path, [&complaints](const std::string& c) { complaints.push_back(c); });
        const std::vector<RegistryStore::Key> read = store.load();
        // A damaged key line takes its two values with it; a damaged value line only itself.
        EXPECT_GE(value_count(read), 2u) << "byte " << at;
        // Four values are stored. Some flips only alter a name or a character of the data and the
        // line still reads, so a complaint is demanded only when the count falls.
        if (value_count(read) < 4) {
            // Reported once, then written anew from what reads.
            EXPECT_EQ(std::count_if(complaints.begin(), complaints.end(),
                                    [](const std::string& c) { return c.find("dropped") != std::string::npos; }),
                      1)
                << "byte " << at;
        }
    }
    // What was kept is written back.
    std::string damaged = text;
    // The newline splits the line of Two into a lone quote and a rest that begins with wo, neither
    // of them readable. Three values remain and Five makes four.
    damaged[text.find("Two")] = '\n';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
    RegistryStore store(path, [](const std::string&) {});
    ASSERT_TRUE(store.write("SOFTWARE\\B", "Five", 1, "5", 1));
    const std::vector<RegistryStore::Key> read = store.load();
    EXPECT_EQ(value_count(read), 4u);
}

TEST(RegistryStore, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    RegistryStore store(dir / "registry.reg");
    ASSERT_TRUE(store.write("K", "V", 1, "old", 3));
    // The temporary file cannot be made where a folder of its name stands.
    std::filesystem::create_directory(dir / "registry.reg.tmp");
    EXPECT_FALSE(store.write("K", "V", 1, "new", 3));
    uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(store.read("K", "V", type, data));
    EXPECT_EQ(data, "old");
    // The folder has to go, or the attempts below would fail at it before they reach the step
    // under test.
    std::filesystem::remove(dir / "registry.reg.tmp");
    // A failed flush or rename, said to the reporter with the system's reason.
    for (const platform::ReplaceStep step : {platform::ReplaceStep::sync, platform::ReplaceStep::rename}) {
        std::vector<std::string> complaints;
        RegistryStore reported(dir / "registry.reg", [&complaints](const std::string& c) { complaints.push_back(c); });
        // The given step fails on its first call with the error for a full disk. faults lasts for
        // one round of the loop, so the failure of one step does not reach the next.
        const WriteFaults faults(step, 1);
        EXPECT_FALSE(reported.write("K", "V", 1, "new", 3));
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_NE(complaints[0].find("registry.reg: " + std::string(platform::replace_step_name(step)) +
                                     ": No space left on device"),
                  std::string::npos)
            << complaints[0];
        ASSERT_TRUE(store.read("K", "V", type, data));
        EXPECT_EQ(data, "old");
    }
}

TEST(RegistryStore, HeldChangesReachTheFileInOneReplacingWriteAtRelease) {
    TempDir dir;
    const RegistryStore store(dir / "registry.reg");
    ASSERT_TRUE(RegistryStore(store.path()).write("K", "Gone", 1, "x", 1));
    const std::string before = FileText(store.path());
    uint32_t type = 0;
    std::string data;
    {
        // A count of 0 makes nothing fail; the object only counts calls of the step.
        const WriteFaults counted(platform::ReplaceStep::rename, 0);
        store.hold();
        RegistryStore(store.path()).hold(); // holds nest, whichever store of the file takes them
        ASSERT_TRUE(RegistryStore(store.path()).write("K", "One", 1, "1", 1));
        ASSERT_TRUE(RegistryStore(store.path()).write("K\\Sub", "Two", 3, "2", 1));
        ASSERT_TRUE(RegistryStore(store.path()).erase("K", "Gone"));
        // The first release ends the inner hold only: it returns true, but the file keeps its old
        // text until the second one.
        ASSERT_TRUE(store.release());
        ASSERT_TRUE(store.read("k\\sub", "two", type, data)); // reads see what is held
        EXPECT_EQ(data, "2");
        EXPECT_FALSE(store.read("K", "Gone", type, data));
        EXPECT_EQ(FileText(store.path()), before);
        ASSERT_TRUE(store.release());
        EXPECT_EQ(counted.calls(platform::ReplaceStep::rename), 1);
        // Held again without a change, nothing is written.
        store.hold();
        ASSERT_TRUE(RegistryStore(store.path()).write("K", "One", 1, "1", 1));
        ASSERT_TRUE(store.release());
        EXPECT_EQ(counted.calls(platform::ReplaceStep::rename), 1);
    }
    // Two was written with type 3, so its one character 2 is stored as the hex byte 32. Gone has
    // left no line, though it was in the file before the hold.
    EXPECT_EQ(FileText(store.path()), "Kavo registry 1\n\n[K]\n\"One\"=sz:\"1\"\n\n[K\\Sub]\n\"Two\"=hex:32\n");
    // A last release that cannot write reports it, and the file stays as it was.
    std::vector<std::string> complaints;
    const RegistryStore reported(store.path(), [&complaints](const std::string& c) { complaints.push_back(c); });
    const WriteFaults faults(platform::ReplaceStep::sync, 1);
    reported.hold();
    // Under a hold a write only changes the copy and so returns true; the disk error comes out at
    // release.
    ASSERT_TRUE(RegistryStore(store.path()).write("K", "One", 1, "new", 3));
    EXPECT_FALSE(reported.release());
    EXPECT_EQ(complaints.size(), 1u);
    // The failed release drops the held change, so reads agree with the file again.
    ASSERT_TRUE(store.read("K", "One", type, data));
    EXPECT_EQ(data, "1");
}

// A folder in the store's place is kept aside for the player and the settings start from their
// defaults. A disk that fails one read gives the store on the second; one that fails every read
// leaves the file as it is: the settings start from their defaults and nothing is written over it.
TEST(RegistryStore, AStoreThatCannotBeReadIsKeptAsideOrLeftAlone) {
    const std::string stored = RegistryStore::format({{"K", {{"V", 1, "kept"}}}});
    enum Case {
        folder,
        one_read_error,
        every_read_fails
    };
    for (const Case kind : {folder, one_read_error, every_read_fails}) {
        SCOPED_TRACE(kind == folder           ? "a folder in its place"
                     : kind == one_read_error ? "one read error"
                                              : "every read");
        TempDir dir;
        const std::string path = dir / "registry.reg";
        if (kind == folder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << stored;
        std::vector<std::string> complaints;
        RegistryStore store(path, [&complaints](const std::string& c) { complaints.push_back(c); });
        uint32_t type = 0;
        std::string data;
        {
            // The first read of the file fails with EIO; the last argument makes the later ones
            // fail too.
            const ReadFaults faults("registry.reg", 1, EIO, kind == every_read_fails);
            // In the one_read_error case only a second attempt within this same call can give the
            // value, and complaints stays empty because nothing was lost.
            EXPECT_EQ(store.read("K", "V", type, data), kind == one_read_error);
        }
        if (kind == one_read_error) {
            EXPECT_EQ(data, "kept");
            EXPECT_TRUE(complaints.empty());
            continue;
        }
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_NE(complaints[0].find(kind == folder ? "Is a directory" : "Input/output error"), std::string::npos)
            << complaints[0];
        if (kind == every_read_fails) {
            EXPECT_NE(complaints[0].find("left as it is"), std::string::npos) << complaints[0];
            // The faults ended with the block above and the disk reads again, yet the store stays
            // closed: its contents were not seen, so writing now would replace settings that may
            // still be whole.
            EXPECT_TRUE(store.left_alone());
            // Not read again, and never written over in this process: the refusal is told once.
            EXPECT_FALSE(store.write("K", "W", 1, "new", 3));
            EXPECT_FALSE(store.write("K", "W", 1, "newer", 5));
            EXPECT_FALSE(store.read("K", "V", type, data));
            EXPECT_EQ(FileText(path), stored);
            // One complaint comes from the read and one from the first refused write; the second
            // refused write adds none.
            EXPECT_EQ(complaints.size(), 2u);
            continue;
        }
        EXPECT_NE(complaints[0].find("kept as " + path + ".bad"), std::string::npos) << complaints[0];
        // The folder itself was moved to the .bad name, which frees the path for the file written
        // next.
        EXPECT_TRUE(std::filesystem::is_directory(path + ".bad"));
        EXPECT_FALSE(store.left_alone());
        ASSERT_TRUE(store.write("K", "W", 1, "new", 3));
        EXPECT_EQ(FileText(path), "Kavo registry 1\n\n[K]\n\"W\"=sz:\"new\"\n");
    }
}

// A damaged store keeps what reads, written anew at once, and its damaged bytes are kept aside for
// the player, once.
TEST(RegistryStore, ADamagedStoreIsKeptAsideWithItsBytesAndWhatReadsStays) {
    const std::string whole =
        RegistryStore::format({{"SOFTWARE\\Tarvo\\Verdel",
                                {{"Music", 4, std::string("\7\0\0\0", 4)}, {"Sound", 4, std::string("\3\0\0\0", 4)}}}});
    // music_stays tells whether Music can still be read. The cut leaves the last line as a quote
    // and Soun, after a whole line for Music. With the broken key line Music itself is whole but
    // has no key to belong to, because %WA is no escape.
    const struct {
        const char* what;
        std::string text;
        bool music_stays;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.find("\"Sound\"") + 5), true},
        {"random bytes", std::string("\x8f\x01\xfe[\x00\x7f\"\n\xc3", 9), false},
        {"one broken key line", "Kavo registry 1\n[SOFT%WARE]\n\"Music\"=dword:00000007\n", false},
        {"one broken value line",
         "Kavo registry 1\n[SOFTWARE\\Tarvo\\Verdel]\n\"Music\"=dword:00000007\n\"Sound\"=dw\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "registry.reg";
        std::ofstream(path, std::ios::binary) << c.text;
        std::vector<std::string> complaints;
        RegistryStore store(path, [&complaints](const std::string& complaint) { complaints.push_back(complaint); });
        uint32_t type = 0;
        std::string data;
        EXPECT_EQ(store.read("SOFTWARE\\Tarvo\\Verdel", "Music", type, data), c.music_stays);
        EXPECT_FALSE(store.read("SOFTWARE\\Tarvo\\Verdel", "Sound", type, data));
        EXPECT_EQ(store.kept_aside(), path + ".bad");
        // The kept file holds the damaged text byte for byte, unreadable lines included, while the
        // path gets the rewritten text.
        EXPECT_EQ(FileText(path + ".bad"), c.text);
        std::vector<RegistryStore::Key> keys;
        EXPECT_TRUE(RegistryStore::parse(FileText(path), keys)) << "written anew from what reads";
        ASSERT_EQ(complaints.size(), 2u);
        EXPECT_NE(complaints[0].find("dropped"), std::string::npos) << complaints[0];
        EXPECT_NE(complaints[1].find("kept as " + path + ".bad"), std::string::npos) << complaints[1];
        // Read again, nothing more is kept or told.
        EXPECT_EQ(store.read("SOFTWARE\\Tarvo\\Verdel", "Music", type, data), c.music_stays);
        ASSERT_TRUE(store.write("SOFTWARE\\Tarvo\\Verdel", "Sound", 4, "\3\0\0\0", 4));
        EXPECT_EQ(complaints.size(), 2u);
        // The first read already rewrote the file, so later calls find no damage and make no
        // second copy.
        EXPECT_FALSE(std::filesystem::exists(path + ".bad2"));
        EXPECT_TRUE(RegistryStore::parse(FileText(path), keys));
    }
}

// A damaged store that cannot be written anew (a full disk, a folder the player cannot write in)
// stays in its place, the only copy of its lines that do not read, with no copy kept aside; what
// reads stays read, and the reason is there to be told. A later write that succeeds keeps it aside.
TEST(RegistryStore, ADamagedStoreWhoseRewriteFailsStaysInPlaceWithWhatReads) {
    // The last line stops after a quote and So, so there is damage to drop and one whole value to
    // save.
    const std::string damaged = "Kavo registry 1\n[SOFTWARE\\Tarvo\\Verdel]\n\"CustomCursors\"=dword:00000001\n\"So";
    const struct {
        ReplaceStep step;
        int error;
        const char* reason;
    } cases[] = {{ReplaceStep::write, ENOSPC, "write: No space left on device"},
                 {ReplaceStep::create, EACCES, "create: Permission denied"}};
    for (const auto& c : cases) {
        const ReplaceStep step = c.step;
        const int error = c.error;
        const std::string reason = c.reason;
        SCOPED_TRACE(reason);
        TempDir dir;
        const std::string path = dir / "registry.reg";
        std::ofstream(path, std::ios::binary) << damaged;
        std::vector<std::string> complaints;
        RegistryStore store(path, [&complaints](const std::string& complaint) { complaints.push_back(complaint); });
        uint32_t type = 0;
        std::string data;
        {
            // The hook returns an errno for the chosen step and 0, no error, for the others. It
            // stays in force until an empty one replaces it.
            platform::set_replace_fault_hook([step, error](ReplaceStep at) { return at == step ? error : 0; });
            // The read succeeds from memory although the rewrite it sets off fails; the write
            // after it has to return false, since it needs the same replacement of the file.
            ASSERT_TRUE(store.read("SOFTWARE\\Tarvo\\Verdel", "CustomCursors", type, data));
            EXPECT_FALSE(store.write("SOFTWARE\\Tarvo\\Verdel", "Music", 4, "\7\0\0\0", 4));
            platform::set_replace_fault_hook({});
        }
        EXPECT_EQ(FileText(path), damaged);
        EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
        EXPECT_EQ(store.kept_aside(), "");
        EXPECT_EQ(store.rewrite_failure(), reason);
        ASSERT_TRUE(store.read("SOFTWARE\\Tarvo\\Verdel", "CustomCursors", type, data)) << "what read is kept";
        EXPECT_EQ(data, std::string("\1\0\0\0", 4));
        ASSERT_TRUE(store.write("SOFTWARE\\Tarvo\\Verdel", "Music", 4, "\7\0\0\0", 4));
        EXPECT_EQ(FileText(path + ".bad"), damaged);
        // A replacement that succeeds clears the stored reason.
        EXPECT_EQ(store.rewrite_failure(), "");
        ASSERT_TRUE(store.read("SOFTWARE\\Tarvo\\Verdel", "CustomCursors", type, data));
    }
}

// A value that a run sets and sets back (the run's in-progress flag) costs no write: a start that
// changes nothing leaves the file, its time and its inode alone.
TEST(RegistryStore, AChangeKeptInTheCopyReachesTheFileOnlyWithAChangeOfTheFile) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    RegistryStore store(path);
    ASSERT_TRUE(store.write("K", "InProgress", 4, "\0\0\0\0", 4));
    // Inode and modification time together show both a replaced file and one written in place.
    const auto identity = [&path] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_nsec);
    };
    const auto written = identity();
    store.hold();
    ASSERT_TRUE(store.write("K", "InProgress", 4, "\1\0\0\0", 4));
    // Unlike release, this ends the hold without touching the file: the change lives on in the
    // shared copy.
    store.release_to_copy();
    EXPECT_EQ(identity(), written);
    uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(store.read("k", "inprogress", type, data));
    EXPECT_EQ(data, std::string("\1\0\0\0", 4)) << "reads see the copy";
    // Set back in a held write, as the settings are written at the end: the text is the file's.
    store.hold();
    ASSERT_TRUE(store.write("K", "InProgress", 4, "\0\0\0\0", 4));
    ASSERT_TRUE(store.write("K", "Music", 4, "\7\0\0\0", 4));
    ASSERT_TRUE(store.write("K", "Music", 4, "\5\0\0\0", 4));
    ASSERT_TRUE(store.erase("K", "Music"));
    // InProgress is back at 0, and Music went through 7 and 5 before it was erased, so the text
    // equals the file's and release writes nothing: what counts is the result, not the number of
    // changes.
    ASSERT_TRUE(store.release());
    EXPECT_EQ(identity(), written);
    // Another change takes the copy's value with it.
    store.hold();
    ASSERT_TRUE(store.write("K", "InProgress", 4, "\1\0\0\0", 4));
    store.release_to_copy();
    // No hold is in force, so this write goes to the file at once, and with it the whole copy
    // including InProgress at 1.
    ASSERT_TRUE(store.write("K", "Music", 4, "\7\0\0\0", 4));
    EXPECT_EQ(FileText(path), "Kavo registry 1\n\n[K]\n\"InProgress\"=dword:00000001\n\"Music\"=dword:00000007\n");
}

TEST(RegistryStore, AKeyLineThatLostABracketKeepsItsValues) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    // The first key line lacks its closing bracket and the second its opening one. Either bracket
    // is enough to know a key line by; without the first key Music would belong to none, and
    // without the second Sound would not be found under its own.
    std::ofstream(path, std::ios::binary) << "Kavo registry 1\n[SOFTWARE\\Tarvo\\Verdel\n\"Music\"=dword:00000007\n"
                                             "SOFTWARE\\Other]\n\"Sound\"=dword:00000003\n";
    std::vector<std::string> complaints;
    RegistryStore store(path, [&complaints](const std::string& c) { complaints.push_back(c); });
    uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(store.read("SOFTWARE\\Tarvo\\Verdel", "Music", type, data));
    EXPECT_EQ(data, std::string("\7\0\0\0", 4));
    ASSERT_TRUE(store.read("SOFTWARE\\Other", "Sound", type, data));
    EXPECT_EQ(data, std::string("\3\0\0\0", 4));
    ASSERT_FALSE(complaints.empty());
    EXPECT_NE(complaints[0].find("dropped"), std::string::npos) << "the damage is reported";
    // The next write keeps them, with the key lines whole again.
    ASSERT_TRUE(store.write("SOFTWARE\\Tarvo\\Verdel", "Full", 4, "\1\0\0\0", 4));
    EXPECT_EQ(FileText(path), "Kavo registry 1\n\n[SOFTWARE\\Tarvo\\Verdel]\n\"Music\"=dword:00000007\n"
                              "\"Full\"=dword:00000001\n\n[SOFTWARE\\Other]\n\"Sound\"=dword:00000003\n");
}

// Reads are served from one parse of the file; a file changed on disk is parsed again.
TEST(RegistryStore, TheFileIsReadOnceUntilItChanges) {
    TempDir dir;
    const std::string path = dir / "registry.reg";
    ASSERT_TRUE(RegistryStore(path).write("K", "V", 1, "one", 3));
    uint32_t type = 0;
    std::string data;
    {
        // With 0 no read fails; the object counts reads of files with this name.
        const ReadFaults counted("registry.reg", 0);
        // Each pass makes a new store object, so the parse must be shared by path and not kept in
        // the object.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(RegistryStore(path).read("K", "V", type, data));
        ASSERT_TRUE(RegistryStore(path).write("K", "W", 1, "two", 3));
        ASSERT_TRUE(RegistryStore(path).read("K", "W", type, data));
        EXPECT_EQ(counted.calls(), 0) << "the store's own write leaves its parse current";
    }
    // Another program's change, as an editor saves: a new file in its place.
    std::ofstream(path + ".new", std::ios::binary) << RegistryStore::format({{"K", {{"V", 1, "edited"}}}});
    // The stream above is a temporary, closed at the end of its statement, so its bytes are
    // written before the rename puts the new file in place.
    std::filesystem::rename(path + ".new", path);
    ASSERT_TRUE(RegistryStore(path).read("K", "V", type, data));
    EXPECT_EQ(data, "edited");
}

TEST(RegistryStore, UserStoreLivesUnderTheConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once: the pointer from getenv need not survive the setenv below.
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/config", 1);
    // Backslashes become folder separators, and the trailing one adds no empty folder.
    EXPECT_EQ(RegistryStore::user_store_path("Tarvo\\Verdel\\"), "/config/Tarvo/Verdel/registry.reg");
    // A variable that was not set before is removed again, not left set to an empty string.
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
