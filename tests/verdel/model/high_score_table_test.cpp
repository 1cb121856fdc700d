/*
 * Checks the ranking of scores and the file each table is kept in. load_from() ties a table to a
 * path and fills it from that file or, failing that, from the default scores; from then on an
 * insert that changes the table writes the whole file. Damaged files, read errors and failed
 * writes each take their own way, brought about here with made-up bytes and with fault objects
 * that act while they are in scope. The defaults, the named tables and the notices for the player
 * are process-wide, so tests that depend on them forget them first.
 */
#include "verdel/model/high_score_table.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/write_faults.h"
#include "tarvo/log_file_buf.h"
#include "tarvo/report_throw.h"
#include "tarvo/stream_bytes.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/game_paths.h"
#include "verdel/support/game_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryOut;
namespace fs = std::filesystem;

namespace {

using Row = std::tuple<std::string, int, int, bool>;

// Turns the entries into tuples, so that a whole table with its order is compared in one check.
std::vector<Row> rows_of(const HighScoreTable& table) {
    std::vector<Row> rows;
    for (const HighScoreEntry& e : table.entries())
        rows.emplace_back(e.name, e.days, e.money, e.in_progress);
    return rows;
}

HighScoreEntry entry(const std::string& name, int days, int money, bool in_progress = false) {
    return {name, days, money, in_progress};
}

// A table of ten entries, days 10 to 19, each of 100.
void fill(HighScoreTable& table) {
    // The names run in ranking order: in an empty table p10 takes place 0 and p19 place 9.
    for (int days = 10; days < 20; ++days)
        table.insert(entry("p" + std::to_string(days), days, 100));
}

// Taken from the stream itself, so the expected bytes of a file need no copy of the header here.
std::string stream_header() {
    MemoryOut out;
    out.stream.write_header();
    return out.bytes();
}

// A working folder holding the language's default scores, the tables' files beside it.
struct HighScoreFiles : GameFixture {
    TempDir dir;
    // Read while the members are initialised, before the constructor's body changes the working
    // folder.
    fs::path old_folder = fs::current_path();

    HighScoreFiles() {
        fs::current_path(dir.path());
        fs::create_directories("xml/en");
        // The entries are not in ranking order, one has no money and one has days that are no
        // number. Loading therefore has to sort, to skip and to fall back to 0.
        write_raw("xml/en/default_scores_en.xml", R"(<root>
  <scores>
    <adventure_casual>
      <entry name="Ann" days="30" money="500"/>
      <entry name="Bob" days="20" money="100"/>
      <entry name="Cid" days="20"/>
      <entry name="Dee" days="x" money="7"/>
    </adventure_casual>
  </scores>
</root>
)");
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time that folder goes.
    ~HighScoreFiles() override { fs::current_path(old_folder); }
};

} // namespace

TEST(HighScoreTable, FewerDaysRankFirstThenMoreMoney) {
    HighScoreTable table;
    // insert() returns the place the entry took, 0 being the best. Here each new one beats those
    // before it: b has the same days as a but more money, and c has fewer days.
    EXPECT_EQ(table.insert(entry("a", 5, 100)), 0);
    EXPECT_EQ(table.insert(entry("b", 5, 300)), 0);
    EXPECT_EQ(table.insert(entry("c", 4, 50)), 0);
    EXPECT_EQ(rows_of(table), (std::vector<Row>{{"c", 4, 50, false}, {"b", 5, 300, false}, {"a", 5, 100, false}}));

    EXPECT_EQ(table.insert(entry("d", 5, 300)), 2) << "an equal entry goes after";
    EXPECT_EQ(table.entry(2).name, "d");
    // Nine days rank below all the others, so the fifth entry takes place 4.
    EXPECT_EQ(table.insert(entry("e", 9, 0)), 4);
    EXPECT_EQ(table.size(), 5);
}

TEST(HighScoreTable, AFullTableKeepsTheBestTen) {
    HighScoreTable table;
    fill(table);
    const std::vector<Row> full = rows_of(table);
    EXPECT_EQ(table.insert(entry("late", 19, 100)), -1) << "equal to the last: after it, so out";
    EXPECT_EQ(table.insert(entry("late", 25, 999)), -1);
    EXPECT_EQ(rows_of(table), full);

    // Equal to p12, which is at place 2, so it goes right after it to place 3. The rest move down
    // by one and p19 falls out.
    EXPECT_EQ(table.insert(entry("quick", 12, 100)), 3);
    EXPECT_EQ(table.size(), 10);
    EXPECT_EQ(table.entry(9).name, "p18") << "the last one dropped";
}

TEST(HighScoreTable, AnInProgressEntryOfTheSameNameGoes) {
    HighScoreTable table;
    table.insert(entry("Ann", 1, 0, true));
    table.insert(entry("Bob", 3, 0, true));
    // Ann's finished entry replaces her unfinished one even though that one ranked better, with 1
    // day against 2. Bob's stays because the name differs.
    table.insert(entry("Ann", 2, 0));
    EXPECT_EQ(rows_of(table), (std::vector<Row>{{"Ann", 2, 0, false}, {"Bob", 3, 0, true}}));

    // In a full table its place frees room for a worse one.
    fill(table);
    table.insert(entry("Cid", 0, 0, true));
    ASSERT_EQ(table.entry(0).name, "Cid");
    // The table is full with Cid at place 0. His unfinished entry is removed first, which leaves
    // nine, so 99 days still fit at place 9. Testing for room before the removal would have given
    // -1.
    EXPECT_EQ(table.insert(entry("Cid", 99, 0)), 9);
    EXPECT_EQ(table.size(), 10);
    EXPECT_NE(table.entry(0).name, "Cid");
}

TEST(HighScoreTable, TableNamesJoinModeAndDifficulty) {
    // The joined name is also the one under which the default scores list a table's entries.
    EXPECT_EQ(make_high_score_table_name("adventure", 0), "adventure_casual");
    EXPECT_EQ(make_high_score_table_name("adventure", 1), "adventure_hardcore");
}

TEST_F(HighScoreFiles, ACountOfMinus2IsFollowedByTheRealOne) {
    Bytes file;
    // A count cannot be negative, so -2 can mark a file whose real count follows. The files
    // written by insert() further down start with the count itself, so loading has to accept both
    // forms.
    file.raw(stream_header()).i32(-2).i32(3);
    for (int days : {3, 4, 5})
        file.i32(0).str("n" + std::to_string(days)).i32(days).i32(days * 10).u8(days == 4);
    write_raw("t.hs", file.data);
    HighScoreTable table;
    table.load_from("t.hs", "adventure_casual");
    EXPECT_EQ(rows_of(table), (std::vector<Row>{{"n3", 3, 30, false}, {"n4", 4, 40, true}, {"n5", 5, 50, false}}));
}

TEST_F(HighScoreFiles, ATableWithoutFileTakesTheDefaultsAndWritesThem) {
    HighScoreTable table;
    // Static, so that the lambda can count in it without capturing anything.
    static int reports = 0;
    const tarvo::ThrowReportSink previous =
        tarvo::set_throw_report_sink([](std::string_view, std::string_view) { ++reports; });
    // The folder "scores" does not exist yet either; writing the defaults has to create it.
    table.load_from("scores/adventure_casual.hs", "adventure_casual");
    // Put back before the checks, because the sink serves the whole process and a failing check
    // should not leave this one in place.
    tarvo::set_throw_report_sink(previous);
    EXPECT_EQ(reports, 0) << "a first run's missing table is no error to log";
    const std::vector<Row> defaults = {{"Dee", 0, 7, false}, {"Bob", 20, 100, false}, {"Ann", 30, 500, false}};
    EXPECT_EQ(rows_of(table), defaults) << "unreadable days count 0; an entry without money is skipped";
    ASSERT_TRUE(fs::exists("scores/adventure_casual.hs"));

    HighScoreTable reread;
    reread.load_from("scores/adventure_casual.hs", "adventure_casual");
    EXPECT_EQ(rows_of(reread), defaults);

    // A broken file is replaced by the defaults as well, and kept aside.
    write_raw("scores/adventure_casual.hs", stream_header() + "\x01");
    HighScoreTable broken;
    broken.load_from("scores/adventure_casual.hs", "adventure_casual");
    EXPECT_EQ(rows_of(broken), defaults);
    EXPECT_EQ(read_raw("scores/adventure_casual.hs.bad"), stream_header() + "\x01");
}

TEST_F(HighScoreFiles, TheDefaultScoresAreReadOncePerDataSet) {
    HighScoreTable first;
    first.load_from("a.hs", "adventure_casual");
    // With the document gone, the second table can get its three rows only from what the first
    // load kept in memory.
    fs::remove("xml/en/default_scores_en.xml");
    HighScoreTable second;
    second.load_from("b.hs", "adventure_casual");
    EXPECT_EQ(rows_of(second), rows_of(first)) << "the data set's own file does not change under the game";
    EXPECT_EQ(second.size(), 3);

    // Drops the kept defaults as well. The next load looks for the document again, does not find
    // it and leaves the table empty.
    forget_high_score_tables();
    HighScoreTable after_forget;
    after_forget.load_from("c.hs", "adventure_casual");
    EXPECT_EQ(after_forget.size(), 0);
}

TEST_F(HighScoreFiles, ABrokenFileIsKeptAsideWhenTheTableReplacesIt) {
    const std::string broken = stream_header() + "\x01";
    write_raw("t.hs", broken);
    // Notices pile up for the whole process; those of earlier loads would spoil the count of one
    // below.
    forget_file_notices();
    HighScoreTable table;
    // The default scores have nothing under "none", so the table that replaces the broken file
    // starts empty.
    table.load_from("t.hs", "none");
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(read_raw("t.hs.bad"), broken);
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "scores_damaged") << "the player hears what was lost and where it is kept";
    table.insert(entry("Eve", 8, 80));
    EXPECT_EQ(read_raw("t.hs"), Bytes().raw(stream_header()).i32(1).i32(0).str("Eve").i32(8).i32(80).u8(0).data);
    EXPECT_EQ(read_raw("t.hs.bad"), broken) << "the table's write leaves the kept bytes";
}

// A read error is no damage: read again, and when that fails too, the file is left alone and the
// run's scores are not written over it.
TEST_F(HighScoreFiles, ATableThatCannotBeReadIsLeftAloneAndNotWrittenOver) {
    HighScoreTable written;
    written.load_from("t.hs", "none");
    written.insert(entry("Ann", 5, 50));
    const std::string before = read_raw("t.hs");
    {
        // One read fails, and the second attempt inside the same load_from() gets the rows, so a
        // passing error costs nothing.
        const ReadFaults once("t.hs", 1);
        HighScoreTable table;
        table.load_from("t.hs", "none");
        EXPECT_EQ(rows_of(table), rows_of(written)) << "the second try read it";
    }
    forget_file_notices();
    // Lives outside the block with the fault, because it has to be used after reading works again.
    HighScoreTable table;
    {
        const ReadFaults failing("t.hs", 1, EIO, true);
        table.load_from("t.hs", "none");
    }
    EXPECT_FALSE(fs::exists("t.hs.bad"));
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "scores_unreadable");
    // The fault is over, so a write could succeed now. The unchanged file shows that the table
    // itself holds back after a load that could not read it; otherwise Bob alone would replace
    // Ann's entry.
    table.insert(entry("Bob", 6, 60));
    EXPECT_EQ(read_raw("t.hs"), before);
}

TEST_F(HighScoreFiles, AFailedWriteKeepsTheTableOnDiskAndIsLogged) {
    HighScoreTable table;
    table.load_from("t.hs", "none");
    table.insert(entry("Ann", 5, 50));
    const std::string before = read_raw("t.hs");
    // Each round lets another step of replacing the file fail. Whichever it is, the old file has
    // to stay whole and the log has to name the step.
    for (const platform::ReplaceStep step :
         {platform::ReplaceStep::write, platform::ReplaceStep::sync, platform::ReplaceStep::rename}) {
        tarvo::LogCapture log;
        const WriteFaults faults(step, 1, EIO);
        table.insert(entry("Bob", 6, 60));
        EXPECT_NE(log.text().find("Could not write t.hs: " + std::string(platform::replace_step_name(step)) +
                                  ": Input/output error"),
                  std::string::npos)
            << log.text();
        EXPECT_EQ(read_raw("t.hs"), before);
    }
    // The failed writes took nothing out of memory. Finished entries of the same name do not
    // replace each other, so the three rounds left three Bobs beside Ann, and this write puts all
    // 4 on disk.
    table.flush("t");
    HighScoreTable reread;
    reread.load_from("t.hs", "none");
    EXPECT_EQ(reread.size(), 4);
}

TEST_F(HighScoreFiles, ATableWithoutFileOrDefaultsIsWrittenByItsFirstInsert) {
    {
        HighScoreTable table;
        table.load_from("adventure_hardcore.hs", "adventure_hardcore");
        EXPECT_EQ(table.size(), 0);
        EXPECT_FALSE(fs::exists("adventure_hardcore.hs"));
        EXPECT_EQ(table.insert(entry("Eve", 8, 80)), 0);
        ASSERT_TRUE(fs::exists("adventure_hardcore.hs"));
        EXPECT_EQ(read_raw("adventure_hardcore.hs"),
                  Bytes().raw(stream_header()).i32(1).i32(0).str("Eve").i32(8).i32(80).u8(0).data);
        // Removed while the table is still alive, so a write from its destructor would bring the
        // file back and show up below.
        fs::remove("adventure_hardcore.hs");
    }
    EXPECT_FALSE(fs::exists("adventure_hardcore.hs")) << "a table going away writes nothing";
}

TEST_F(HighScoreFiles, ATableWhoseWriteFailedIsWrittenAtShutdownAndOnlyThat) {
    forget_high_score_tables();
    const std::string casual = high_score_path("adventure_casual");
    // The tables are handed out by name and stay in place when another is added, so both
    // references can be used side by side. They must not be used after forget_high_score_tables().
    HighScoreTable& failed = high_score_table("adventure_casual");
    HighScoreTable& written = high_score_table("adventure_hardcore");
    {
        const WriteFaults faults(platform::ReplaceStep::rename, 1, ENOSPC);
        failed.insert(entry("Eve", 1, 80));
    }
    // The fault has ended with its block, so this table reaches the disk and has nothing left to
    // save.
    written.insert(entry("Fay", 9, 90));
    EXPECT_TRUE(failed.unsaved());
    EXPECT_FALSE(written.unsaved());
    {
        // Fails the shutdown's write as well, to see that the failure is reported with its file. A
        // single create call means a single table was tried.
        const WriteFaults faults(platform::ReplaceStep::rename, 1, ENOSPC);
        const std::vector<tarvo::SaveResult> failures = save_unsaved_high_score_tables();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].file_name, casual);
        EXPECT_EQ(faults.calls(platform::ReplaceStep::create), 1) << "the written table is not written again";
    }
    // The table stayed unsaved after the failed attempt, so calling again retries it. An empty
    // result means that no write failed this time.
    EXPECT_TRUE(save_unsaved_high_score_tables().empty());
    HighScoreTable reread;
    reread.load_from(casual, "adventure_casual");
    EXPECT_TRUE(std::any_of(reread.entries().begin(), reread.entries().end(),
                            [](const HighScoreEntry& e) { return e.name == "Eve"; }));
    // The named tables belong to the files of this test; left in place they would be handed to
    // later ones.
    forget_high_score_tables();
}

TEST_F(HighScoreFiles, ATableIsWrittenOnlyWhenItChanges) {
    // Used for its counter here. Replacing a file begins with one create step, so the number of
    // those calls is the number of writes.
    const WriteFaults writes(platform::ReplaceStep::create, 0);
    const auto written = [&writes] { return writes.calls(platform::ReplaceStep::create); };
    HighScoreTable table;
    table.load_from("adventure_casual.hs", "adventure_casual");
    EXPECT_EQ(written(), 1) << "the defaults placed, then written once";
    table.load_from("adventure_casual.hs", "adventure_casual");
    EXPECT_EQ(written(), 1) << "a table read is not written back";

    fill(table);
    // Counted after the fill, which leaves Dee and p10 to p18: Ann and Bob were pushed out and p19
    // found no room. An entry with 30 days ranks below p18, so it is turned away without a write.
    const int full = written();
    EXPECT_EQ(table.insert(entry("slow", 30, 0)), -1);
    EXPECT_EQ(written(), full) << "an entry that does not stay leaves the file alone";
}
