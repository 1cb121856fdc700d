#include "verdel/model/saved_games.h"

#include <chrono>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kavo/app/kavo_app_base.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "support/raw_file.h"
#include "support/write_faults.h"
#include "tarvo/io/containers.h"
#include "tarvo/stream_bytes.h"
#include "verdel/model/file_notices.h"
#include "verdel/support/farm_items_fixture.h"

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryOut;
namespace fs = std::filesystem;

namespace {

struct SavedGamesTest : FarmItemsFixture {
    std::string profile = dir / "profiles/1";
    SavedGames saves{profile};

    std::string file(int save_number) const { return saves.save_file("adventure", save_number); }
    std::string slots_file() const { return profile + "/saved_games/adventure/slots.dat"; }

    // A game of the given money, loaded.
    void new_game_with(int money) {
        saves.new_game("adventure");
        saves.game()->set_money(money);
    }
};

// The object-stream header as every file of ours starts.
std::string saved_stream_header() {
    MemoryOut out;
    out.stream.write_header();
    return out.bytes();
}

// The file's last-write time as a Windows file time.
uint64_t file_time_of(const std::string& path) {
    const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(path));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
    return uint64_t((ns / 1'000'000'000 + 11644473600LL) * 10'000'000 + (ns % 1'000'000'000) / 100);
}

} // namespace

TEST_F(SavedGamesTest, SaveNumbersNameTheAutosaveAndTheSlots) {
    const std::string folder = profile + "/saved_games/adventure/";
    EXPECT_EQ(file(0), folder + "autosave.game");
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(file(slot + 1), folder + "slot_" + std::to_string(slot) + ".game");
}

TEST_F(SavedGamesTest, SavingSlot2WritesTheSlotIndex) {
    saves.new_game("adventure");
    saves.game()->set_difficulty(1);
    saves.game()->end_day();
    ASSERT_TRUE(saves.save_slot(2));
    ASSERT_TRUE(fs::exists(file(3)));

    const uint64_t saved_at = file_time_of(file(3));
    ASSERT_NE(saved_at, 0u);
    Bytes expected;
    expected.raw(saved_stream_header()).i32(0).i32(5);
    for (int slot = 0; slot < 5; ++slot) {
        if (slot == 2)
            expected.i32(0).i32(1).i32(2).i32(int32_t(uint32_t(saved_at))).i32(int32_t(uint32_t(saved_at >> 32)));
        else
            expected.i32(0).i32(0).i32(0).i32(0).i32(0);
    }
    EXPECT_EQ(read_raw(slots_file()), expected.data);
    EXPECT_TRUE(saves.slots().has_used_slot());
    EXPECT_FALSE(fs::exists(slots_file() + ".tmp"));
}

// The Save and Load lists name a slot by its day: the one the player meets on loading it, as the
// status panel shows it. A day counts as begun on entering the field, so away from the farm the
// next day waits; a game saved during a farm day comes back to that day.
TEST_F(SavedGamesTest, ASlotRecordsTheDayThePlayerMeetsOnLoadingIt) {
    struct Case {
        int days_begun;
        bool on_farm;
        int32_t day;
    } cases[] = {{0, false, 1}, {3, false, 4}, {4, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days_begun);
        saves.new_game("adventure");
        Game& game = *saves.game();
        game.set_location("location_1");
        for (int day = 0; day < c.days_begun; ++day)
            game.end_day();
        if (c.on_farm)
            game.enter_farm();
        ASSERT_TRUE(saves.save_slot(1));
        EXPECT_EQ(saves.slots()[1].day, c.day);
    }
}

TEST(SavedSlots, ASlotIsUsedWhenEitherHalfOfItsTimeIsSet) {
    struct Case {
        uint32_t low, high;
        bool used;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {0xFFFFFFFF, 0x01D9A3B2, true}};
    for (const Case& c : cases) {
        SavedSlotList list;
        EXPECT_FALSE(list.has_used_slot());
        list[4].saved_at_low = c.low;
        list[4].saved_at_high = c.high;
        EXPECT_EQ(saved_slot_is_empty(list[4]), !c.used) << c.low << " " << c.high;
        EXPECT_EQ(list.has_used_slot(), c.used) << c.low << " " << c.high;
    }
}

TEST_F(SavedGamesTest, TheSlotIndexReadsWhatItHolds) {
    EXPECT_EQ(saves.slots().size(), 5u) << "no file: five empty slots";
    EXPECT_FALSE(saves.slots().has_used_slot());

    // The container's -2 marker, then three records.
    Bytes three;
    three.raw(saved_stream_header()).i32(0).i32(-2).i32(3);
    for (int32_t day : {4, 5, 6})
        three.i32(0).i32(1).i32(day).i32(7).i32(0);
    fs::create_directories(fs::path(slots_file()).parent_path());
    write_raw(slots_file(), three.data);
    SavedGames other(profile);
    ASSERT_EQ(other.slots().size(), 3u);
    EXPECT_EQ(other.slots()[2].day, 6);
    EXPECT_EQ(other.slots()[2].difficulty, 1);

    other.new_game("adventure");
    EXPECT_FALSE(other.save_slot(4)) << "no record for the slot";
    EXPECT_TRUE(fs::exists(other.save_file("adventure", 5))) << "the slot file is written all the same";
    EXPECT_EQ(read_raw(slots_file()), three.data);
}

TEST_F(SavedGamesTest, SavesLoadBack) {
    new_game_with(345);
    saves.save();
    ASSERT_TRUE(saves.has_autosave("adventure"));
    saves.game()->set_money(678);
    ASSERT_TRUE(saves.save_slot(0));

    ASSERT_TRUE(saves.load_autosave("adventure"));
    EXPECT_EQ(saves.game()->money(), 345);
    EXPECT_EQ(saves.mode(), "adventure");
    ASSERT_TRUE(saves.load_slot("adventure", 0));
    EXPECT_EQ(saves.game()->money(), 678);
}

TEST_F(SavedGamesTest, AfterCloseNothingIsSaved) {
    saves.new_game("adventure");
    saves.close();
    EXPECT_FALSE(saves.has_game());
    saves.save();
    EXPECT_FALSE(saves.save_slot(0));
    EXPECT_FALSE(fs::exists(file(0)));
    EXPECT_FALSE(fs::exists(file(1)));
    EXPECT_FALSE(fs::exists(slots_file()));
}

// A write that cannot finish (its temporary file's place is taken by a
// folder) keeps the earlier file and the game.
TEST_F(SavedGamesTest, AFailedWriteKeepsTheEarlierSave) {
    new_game_with(100);
    saves.save();
    ASSERT_TRUE(saves.save_slot(1));
    const std::string slot_index = read_raw(slots_file());
    fs::create_directories(file(0) + ".tmp");
    fs::create_directories(file(2) + ".tmp");

    saves.game()->set_money(900);
    saves.save();
    EXPECT_FALSE(saves.save_slot(1));
    ASSERT_TRUE(saves.has_game());
    EXPECT_EQ(saves.game()->money(), 900);
    EXPECT_EQ(read_raw(slots_file()), slot_index) << "the slot index waits for the slot file";

    ASSERT_TRUE(saves.load_autosave("adventure"));
    EXPECT_EQ(saves.game()->money(), 100);
    ASSERT_TRUE(saves.load_slot("adventure", 1));
    EXPECT_EQ(saves.game()->money(), 100);
}

TEST_F(SavedGamesTest, AnUnreadableSaveIsMovedAside) {
    new_game_with(100);
    ASSERT_TRUE(saves.save_slot(3));
    ASSERT_TRUE(saves.slots()[3].saved_at_high != 0);
    for (int save_number : {0, 4})
        write_raw(file(save_number), "tarvo::io::Stream broken");

    forget_file_notices();
    EXPECT_FALSE(saves.load_autosave("adventure"));
    EXPECT_FALSE(saves.has_game());
    EXPECT_FALSE(fs::exists(file(0)));
    EXPECT_EQ(read_raw(file(0) + ".bad"), "tarvo::io::Stream broken");
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "autosave_damaged");

    EXPECT_FALSE(saves.load_slot("adventure", 3));
    EXPECT_FALSE(fs::exists(file(4)));
    EXPECT_EQ(read_raw(file(4) + ".bad"), "tarvo::io::Stream broken");
    EXPECT_TRUE(saved_slot_is_empty(saves.slots()[3]));
    SavedGames reread(profile);
    EXPECT_FALSE(reread.slots().has_used_slot()) << "the slot index forgets the slot";
}

TEST_F(SavedGamesTest, AMissingSaveLoadsNothing) {
    EXPECT_FALSE(saves.has_autosave("adventure"));
    EXPECT_FALSE(saves.load_autosave("adventure"));
    EXPECT_FALSE(saves.load_slot("adventure", 0));
    EXPECT_FALSE(saves.has_game());
    EXPECT_FALSE(fs::exists(profile));
}

TEST_F(SavedGamesTest, ANewerSaveIsLeftAsItIs) {
    new_game_with(100);
    saves.save();
    std::string bytes = read_raw(file(0));
    const size_t version_at = saved_stream_header().size();
    ASSERT_EQ(bytes[version_at], 7);
    bytes[version_at] = 8;
    write_raw(file(0), bytes);

    forget_file_notices();
    EXPECT_FALSE(saves.load_autosave("adventure"));
    EXPECT_FALSE(saves.has_game());
    EXPECT_EQ(read_raw(file(0)), bytes);
    // A second name keeps it should a new game's autosave take its place; the player hears of it.
    EXPECT_EQ(read_raw(file(0) + ".bad"), bytes);
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "autosave_newer");
    saves.new_game("adventure");
    saves.save();
    EXPECT_EQ(read_raw(file(0) + ".bad"), bytes);
}

// A read error is no damage: the save stays where it is, and the player hears of it.
TEST_F(SavedGamesTest, ASaveThatCannotBeReadStaysInPlace) {
    new_game_with(100);
    saves.save();
    const std::string bytes = read_raw(file(0));
    forget_file_notices();
    {
        const ReadFaults failing("autosave.game", 1, EIO, true);
        EXPECT_FALSE(saves.load_autosave("adventure"));
    }
    EXPECT_EQ(read_raw(file(0)), bytes);
    EXPECT_FALSE(fs::exists(file(0) + ".bad"));
    const std::vector<FileNotice> told = take_file_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].key, "autosave_unreadable");
    ASSERT_TRUE(saves.load_autosave("adventure"));
    EXPECT_EQ(saves.game()->money(), 100);
}

// A slot whose game failed to read (the disk failed, or the file is damaged) shows so in this run,
// and its file is kept before a game is saved in the slot; so is a slot file the index has lost.
TEST_F(SavedGamesTest, ASlotThatFailedToReadIsKeptBeforeAGameIsSavedThere) {
    enum class Failure { read_error, damage, lost_index };
    struct Case {
        Failure failure;
        SlotFault fault;
        const char* told;
    } cases[] = {{Failure::read_error, SlotFault::unreadable, "slot_unreadable"},
                 {Failure::damage, SlotFault::damaged, "slot_damaged"},
                 {Failure::lost_index, SlotFault::none, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        fs::remove_all(profile);
        forget_file_notices();
        {
            SavedGames first(profile);
            first.new_game("adventure");
            first.game()->set_money(100);
            ASSERT_TRUE(first.save_slot(1));
        }
        if (c.failure == Failure::damage)
            write_raw(file(2), "tarvo::io::Stream broken");
        if (c.failure == Failure::lost_index)
            fs::remove(slots_file());
        const std::string player_file = read_raw(file(2));

        SavedGames later(profile);
        if (c.failure != Failure::lost_index) {
            std::optional<ReadFaults> failing;
            if (c.failure == Failure::read_error)
                failing.emplace("slot_1.game", 1, EIO, true);
            EXPECT_FALSE(later.load_slot("adventure", 1));
            const std::vector<FileNotice> told = take_file_notices();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].key, c.told);
        }
        EXPECT_EQ(later.slots()[1].fault, c.fault);
        EXPECT_EQ(read_raw(c.failure == Failure::damage ? file(2) + ".bad" : file(2)), player_file);

        later.new_game("adventure");
        later.game()->set_money(900);
        ASSERT_TRUE(later.save_slot(1));
        EXPECT_EQ(read_raw(file(2) + ".bad"), player_file) << "kept, never replaced";
        EXPECT_FALSE(fs::exists(file(2) + ".bad2"));
        EXPECT_EQ(later.slots()[1].fault, SlotFault::none);
        const std::vector<FileNotice> told = take_file_notices();
        if (c.failure == Failure::lost_index) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].key, "slot_kept");
        } else {
            EXPECT_TRUE(told.empty()) << "told of once per file";
        }
        ASSERT_TRUE(later.load_slot("adventure", 1));
        EXPECT_EQ(later.game()->money(), 900);
    }
}

TEST_F(SavedGamesTest, DiscardingTheAutosaveDeletesItAndTheGame) {
    new_game_with(100);
    saves.save();
    saves.discard_autosave();
    EXPECT_FALSE(saves.has_game());
    EXPECT_FALSE(saves.has_autosave("adventure"));
}

// The file layer fails one step of the autosave's or a slot's write: the earlier save stays, the
// player is told which file, once, and the log has why.
TEST_F(SavedGamesTest, AFailedWriteStepIsShownToThePlayerAndKeepsTheEarlierSave) {
    using platform::ReplaceStep;
    new_game_with(100);
    saves.save();
    ASSERT_TRUE(saves.save_slot(0));
    for (const ReplaceStep step : {ReplaceStep::write, ReplaceStep::sync, ReplaceStep::rename}) {
        for (const int save_number : {0, 1}) {
            SCOPED_TRACE(std::string(platform::replace_step_name(step)) + " of save " + std::to_string(save_number));
            saves.game()->set_money(900);
            forget_file_notices();
            {
                const WriteFaults faults(step, 1);
                if (save_number == 0)
                    saves.save();
                else
                    EXPECT_FALSE(saves.save_slot(0));
            }
            const std::vector<FileNotice> told = take_file_notices();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].file, path_for_player(file(save_number)));
            EXPECT_EQ(told[0].key, "not_saved") << "a copy from before is kept";
            // Once per file and run: the next failure of that file is in the log only.
            {
                const WriteFaults faults(step, 1);
                if (save_number == 0)
                    saves.save();
                else
                    EXPECT_FALSE(saves.save_slot(0));
            }
            EXPECT_TRUE(take_file_notices().empty());
            SavedGames reread(profile);
            ASSERT_TRUE(save_number == 0 ? reread.load_autosave("adventure") : reread.load_slot("adventure", 0));
            EXPECT_EQ(reread.game()->money(), 100);
            EXPECT_FALSE(fs::exists(file(save_number) + ".tmp"));
        }
    }
}

// Each damage of the autosave, with and without the complete temporary file of a write that was
// killed before its rename: the temporary is taken when it reads; else the damaged save is kept
// aside and nothing loads.
TEST_F(SavedGamesTest, ADamagedSaveTakesTheInterruptedWritesCompleteCopyOrIsKeptAside) {
    new_game_with(100);
    saves.save();
    const std::string saved = read_raw(file(0));
    saves.game()->set_money(200);
    saves.save();
    const std::string newer = read_raw(file(0));
    for (const Damage damage : all_damages) {
        for (const bool temporary_left : {true, false}) {
            SCOPED_TRACE(std::string(damage_name(damage)) + (temporary_left ? ", temporary left" : ""));
            fs::remove(file(0) + ".bad");
            write_raw(file(0), saved);
            damage_file(file(0), damage);
            if (temporary_left)
                write_raw(file(0) + ".tmp", newer);
            SavedGames reread(profile);
            const bool loaded = reread.load_autosave("adventure");
            EXPECT_FALSE(fs::exists(file(0) + ".tmp"));
            if (temporary_left) {
                ASSERT_TRUE(loaded);
                // A flipped byte that still reads keeps the file; otherwise the complete copy.
                EXPECT_TRUE(reread.game()->money() == 200 || damage == Damage::flip) << reread.game()->money();
            } else if (!loaded) {
                EXPECT_EQ(fs::exists(file(0) + ".bad"), damage != Damage::remove);
            }
        }
    }
}
