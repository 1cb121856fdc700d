/*
 * Tests the table that re-reads constants from their source files while the program runs.
 * FindMarkers scans a block of memory for marker texts, each naming a source path, a sequence
 * number and a line; Register puts a constant in use, and Reparse reads the files again and stores
 * the values in records found by the address of their marker block. The helpers build such marker
 * bytes and source files with a chosen date. Problems are shown in message boxes, which a recorder
 * catches so that their exact wording can be compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kavo/app/mod_val.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "support/temp_dir.h"

using namespace Kavo;

namespace {

// Marker blocks made at run time: a marker text in the test's constant data would be found by
// every scan of the program.
std::vector<uint8_t> MarkerBlocks(const std::vector<std::string>& tails) {
    // Each block is five filler bytes, the ten letters of the marker, the tail and a closing zero.
    // BlockOf depends on this layout.
    std::vector<uint8_t> bytes;
    for (const std::string& tail : tails) {
        bytes.insert(bytes.end(), 5, 1);
        const std::string text = std::string("KAVO") + "MODVAL" + tail;
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

// A source file dated after the program's own file, so that its first re-read counts as a change.
void WriteSource(const std::string& path, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the later change of the file's
    // date is not undone by a late write. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    const auto program = std::filesystem::last_write_time(platform::executable_path());
    std::filesystem::last_write_time(path, program + std::chrono::seconds(100));
}

// The marker block of the n-th marker in the bytes made by MarkerBlocks.
const void* BlockOf(const std::vector<uint8_t>& bytes, int n) {
    // Each step searches for the closing zero from 15 bytes in, past the five filler bytes and the
    // ten letters, and goes one further to the next block. The result points into bytes, which
    // must outlive it, and n must be below the number of blocks.
    size_t at = 0;
    for (int i = 0; i < n; ++i)
        at = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find('\0', at + 15) + 1;
    return bytes.data() + at;
}

} // namespace

// The parsers get the text just after an opening bracket and accept a value only if the closing
// bracket follows it directly. On failure the number parsers set their output to 0.
TEST(ModVal, ValueParsers) {
    int32_t i = -1;
    EXPECT_TRUE(ModValParseInt("0x1F)", i));
    EXPECT_EQ(i, 31);
    EXPECT_TRUE(ModValParseInt("-12)", i));
    EXPECT_EQ(i, -12);
    // A decimal value is refused as an integer, and the -12 from the call before is replaced by 0.
    EXPECT_FALSE(ModValParseInt("2.5f)", i));
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(ModValParseInt("12 )", i));
    EXPECT_FALSE(ModValParseInt("UNKNOWN)", i));
    EXPECT_FALSE(ModValParseInt("0x)", i));

    double d = -1;
    // One f suffix is allowed, a second one is an error.
    EXPECT_TRUE(ModValParseDouble("2.5f)", d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_TRUE(ModValParseDouble("-0.25)", d));
    EXPECT_DOUBLE_EQ(d, -0.25);
    EXPECT_FALSE(ModValParseDouble("2.5ff)", d));
    EXPECT_EQ(d, 0.0);

    std::string s;
    // The text parsed is "a\tb\"c\\" with its quotes and escapes as they would stand in a source
    // file. What follows the bracket is not looked at.
    EXPECT_TRUE(ModValParseString("\"a\\tb\\\"c\\\\\") ignored", s));
    EXPECT_EQ(s, "a\tb\"c\\");
    // The three failures are an unknown escape, a string without its closing quote, and a value
    // that does not start with a quote.
    EXPECT_FALSE(ModValParseString("\"bad \\q\")", s));
    EXPECT_FALSE(ModValParseString("\"open)", s));
    EXPECT_FALSE(ModValParseString("5)", s));
}

// The digits just before the comma are the sequence number, those after it the line, and the rest
// is the path. All three parts must be present: "12,40" leaves no path and "src/farm.cpp,40" has
// no sequence.
TEST(ModVal, LineAndSequenceSplitOffTheMarkerText) {
    struct Case {
        std::string text;
        bool ok;
        std::string path;
        int sequence;
        int line;
    };
    const std::vector<Case> cases = {
        {"src/game/farm.cpp3,120", true, "src/game/farm.cpp", 3, 120},
        {"a0,1", true, "a", 0, 1},
        {"src/farm.cpp12", false, "", 0, 0},
        {"src/farm.cpp3,", false, "", 0, 0},
        {"12,40", false, "", 0, 0},
        {"src/farm.cpp,40", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        // A copy, because a successful parse cuts the text down to the path.
        std::string text = c.text;
        int sequence = -1;
        int line = -1;
        ASSERT_EQ(ModValParseLineCol(text, sequence, line), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(text, c.path);
            EXPECT_EQ(sequence, c.sequence);
            EXPECT_EQ(line, c.line);
        } else {
            // A failed parse must leave the text untouched.
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(ModVal, ReparseStoresMarkedValuesThenWarnsWithoutChanges) {
    TempDir dir;
    const std::string source = dir / "tune.cpp";
    // Five of the calls count. Those inside comments are skipped, and so are XM(5) and M10(5),
    // which makes M3(7) the fifth value; counting any of them would shift the values after it.
    WriteSource(source, "int a = M(0x1F);\n"
                        "int b = M(-12); // M(99)\n"
                        "float c = M(2.5f);\n"
                        "const char* d = M(\"x\\ty\"); /* M(1)\n"
                        "  M(2) */ int e = XM(5) + M10(5) + M3(7);\n");
    // Sequence numbers run from 0 and lines from 1, matching the order and place of the five
    // values in the source.
    const auto blocks = MarkerBlocks({source + "0,1", source + "1,2", source + "2,3", source + "3,4", source + "4,5"});
    ModValTable table;
    ASSERT_TRUE(table.FindMarkers(blocks.data(), blocks.size()));
    // The five markers share one path and so gather under one file entry.
    ASSERT_EQ(table.GetFileMap().size(), 1u);
    EXPECT_EQ(table.GetFileMap().begin()->second.mMarkers.size(), 5u);
    // Only files of constants in use are re-read.
    table.Register(BlockOf(blocks, 0));

    platform::MessageBoxRecorder boxes;
    ASSERT_TRUE(table.Reparse());
    EXPECT_TRUE(boxes.records().empty());
    // Integer, floating-point and text value of each record; the forms that a constant does not
    // have stay at 0 or empty.
    const std::vector<std::tuple<int32_t, double, std::string>> expected = {
        {31, 0.0, ""}, {-12, 0.0, ""}, {0, 2.5, ""}, {0, 0.0, "x\ty"}, {7, 0.0, ""}};
    // One registered constant was enough for the whole file to be read, so the four unregistered
    // records are filled as well.
    for (int n = 0; n < 5; ++n) {
        const ModValRecord* record = table.FindRecord(BlockOf(blocks, n));
        ASSERT_NE(record, nullptr) << n;
        EXPECT_TRUE(record->mSet);
        EXPECT_EQ(record->mInt, std::get<0>(expected[size_t(n)])) << n;
        EXPECT_DOUBLE_EQ(record->mDouble, std::get<1>(expected[size_t(n)])) << n;
        EXPECT_EQ(record->mString, std::get<2>(expected[size_t(n)])) << n;
    }

    // The file's date is the one seen by the first run, so this run finds nothing new, returns
    // false and lists the files it looked at.
    EXPECT_FALSE(table.Reparse());
    const auto records = boxes.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "MODVAL WARNING!");
    EXPECT_EQ(records[0].text, "WARNING: No file changes detected.  Files parsed: \r\n  " + source);
}

TEST(ModVal, WithoutRegisteredConstantsTheWarningListsNone) {
    platform::MessageBoxRecorder boxes;
    ModValTable table;
    EXPECT_FALSE(table.Reparse());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].caption, "MODVAL WARNING!");
    EXPECT_EQ(boxes.records()[0].text, "WARNING: No file changes detected.  Files parsed: \r\n  none");
}

TEST(ModVal, ParseErrorsNameTheFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"int a = M(1);\nconst char* s = \"open\n", "ERROR in %s on line 2: Error parsing quotes"},
        {"int a = M(1);\n// comment \\", "ERROR in %s on line 2: Error parsing c++ comment"},
        {"int a = M(1);\n/* open\n\n", "ERROR in %s on line 3: Error parsing c comment"},
        {"int a = M(oops);\n", "ERROR in %s on line 1.  Parsing Error."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string source = dir / "bad.cpp";
        WriteSource(source, c.text);
        const auto blocks = MarkerBlocks({source + "0,1"});
        ModValTable table;
        table.FindMarkers(blocks.data(), blocks.size());
        // The start of the bytes is also the address of the first marker block, which is what
        // Register expects.
        table.Register(blocks.data());
        platform::MessageBoxRecorder boxes;
        EXPECT_FALSE(table.Reparse()) << c.message;
        ASSERT_EQ(boxes.records().size(), 1u) << c.message;
        std::string message = c.message;
        // The path differs on each run because of the temporary folder, so it is filled in here.
        message.replace(message.find("%s"), 2, source);
        EXPECT_EQ(boxes.records()[0].text, message);
        EXPECT_EQ(boxes.records()[0].caption, "MODVAL ERROR");
    }
}

// A file that cannot be opened ends the run with a message of its own. Its caption carries an
// exclamation mark, which the caption for parse errors lacks.
TEST(ModVal, AMissingSourceStopsTheReparse) {
    TempDir dir;
    const auto blocks = MarkerBlocks({dir / "gone.cpp" + "0,1"});
    ModValTable table;
    table.FindMarkers(blocks.data(), blocks.size());
    table.Register(blocks.data());
    platform::MessageBoxRecorder boxes;
    EXPECT_FALSE(table.Reparse());
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].caption, "MODVAL ERROR!");
    EXPECT_EQ(boxes.records()[0].text, "ERROR: Unable to open " + (dir / "gone.cpp") + " for reparsing.");
}
