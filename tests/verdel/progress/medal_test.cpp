/*
 * Checks the medal list: how it is completed, how far each kind can rise, where titles come from
 * and how the list is stored. complete_medal_list adds the kinds that are absent, so it serves
 * both a fresh list and one just loaded. The storage tests pass lists through written() and
 * read_back(), which use an in-memory stream and must treat the header alike. One test pins the
 * exact bytes, so that a change made to writer and reader together is noticed too.
 */
#include "verdel/progress/medal.h"

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "tarvo/factory.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/resources/skin.h"
#include "verdel/support/game_fixture.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;

namespace {

// Completion appends the kinds in this order, and the tests rely on the positions, such as
// bug_kill at index 5.
const std::vector<std::string> kinds_in_order = {
    "fast_reaction", "dont_hit_vegetation", "target_clicks", "game_complete",  "dont_die_vegetation", "bug_kill",
    "game_win",      "bouqet_medal",        "trade_medal",   "gather_product", "dragon_medal"};

std::vector<std::string> names_of(const MedalList& list) {
    std::vector<std::string> names;
    for (const MedalPtr& medal : list)
        names.push_back(medal->name());
    return names;
}

std::string written(const MedalList& list) {
    MemoryOut out;
    out.stream.write_header();
    write_medal_list(out.stream, list);
    return out.bytes();
}

// A stream failure is reported but does not stop the test, and the list is returned as far as it
// was read.
MedalList read_back(const std::string& bytes) {
    MemoryIn in(bytes);
    in.stream.read_header();
    MedalList list;
    read_medal_list(in.stream, list);
    EXPECT_TRUE(in.stream.good());
    return list;
}

CountedMedal& counted(const MedalList& list, const std::string& name) {
    return dynamic_cast<CountedMedal&>(*find_medal(list, name));
}

} // namespace

TEST(Medals, AFreshListHoldsEveryKindInOrderNotNewAtLevelZero) {
    MedalList list;
    complete_medal_list(list);
    EXPECT_EQ(names_of(list), kinds_in_order);
    for (const MedalPtr& medal : list) {
        EXPECT_EQ(medal->level(), 0) << medal->name();
        EXPECT_FALSE(medal->is_new()) << medal->name();
    }
    EXPECT_EQ(medal_list_size(list), 11);
    EXPECT_EQ(medal_list_at(list, 5)->name(), "bug_kill");
    EXPECT_EQ(find_medal(list, "no_such_medal"), nullptr);
    // Completing again adds nothing.
    complete_medal_list(list);
    EXPECT_EQ(list.size(), 11u);
}

TEST(Medals, CanGainBelowTheLevelCountOnly) {
    MedalList list;
    complete_medal_list(list);
    for (const MedalPtr& medal : list) {
        // Two kinds have a single level and the others three. The loop climbs exactly that many,
        // after which can_gain must turn false.
        const int count = (medal->name() == "target_clicks" || medal->name() == "game_win") ? 1 : 3;
        EXPECT_EQ(medal->level_count(), count) << medal->name();
        for (int level = 0; level < count; ++level) {
            EXPECT_TRUE(medal->can_gain()) << medal->name();
            medal->gain_level();
        }
        EXPECT_FALSE(medal->can_gain()) << medal->name();
        EXPECT_TRUE(medal->is_new());
    }
}

// Relies on no skin being loaded, which is why MedalTitles destroys its skin after each test.
TEST(Medals, TitleWithoutASkinIsTheKey) { EXPECT_EQ(GameWinMedal().title(), L"root/medals/@game_win_0"); }

struct MedalTitles : GameFixture {
    TempDir dir;
    MedalTitles() {
        write_raw(dir / "skin.xml", "<root/>");
        write_raw(dir / "strings.xml", "<root><medals game_win_1=\"Winner\" bug_kill_0=\"No pests yet\"/></root>");
        // Both files are written and their paths set before create_skin, which loads from them.
        tarvo::vexlo::set_skin_file(dir / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir / "strings.xml");
        tarvo::vexlo::create_skin();
    }
    // The destructor's body runs before the members go, so the skin is destroyed while the
    // temporary directory still exists.
    ~MedalTitles() override { tarvo::vexlo::destroy_skin(); }
};

TEST_F(MedalTitles, TitleIsTheTextOfTheLevelKeyOrTheKeyItself) {
    GameWinMedal medal;
    EXPECT_EQ(medal.title(), L"root/medals/@game_win_0"); // no text for level 0
    // The level is part of the key, so this gain moves the lookup from game_win_0, which has no
    // text, to game_win_1.
    medal.gain_level();
    EXPECT_EQ(medal.title(), L"Winner");
    EXPECT_EQ(BugKillMedal().title(), L"No pests yet");
}

TEST(Medals, AListOfOnlyBugKillKeepsItFirstAndGetsTheOthersAppended) {
    MedalList stored{std::make_shared<BugKillMedal>()};
    stored[0]->gain_level();
    stored[0]->gain_level();
    dynamic_cast<CountedMedal&>(*stored[0]).increment_counter();

    MedalList list = read_back(written(stored));
    complete_medal_list(list);
    // A stored medal keeps its place and is not added twice, so bug_kill stays at index 0 instead
    // of 5 and the other ten follow in their usual order.
    std::vector<std::string> expected = {"bug_kill"};
    for (const std::string& name : kinds_in_order)
        if (name != "bug_kill")
            expected.push_back(name);
    EXPECT_EQ(names_of(list), expected);
    EXPECT_EQ(list[0]->level(), 2);
    EXPECT_EQ(counted(list, "bug_kill").counter(), 1);
    EXPECT_TRUE(list[0]->is_new());
}

TEST(Medals, GoldenBytesNameTheKindsFactory) {
    MedalList list{std::make_shared<BugKillMedal>()};
    list[0]->gain_level();
    // The body size of 29 runs from the kind version to the counter: two versions of 4 bytes, 12
    // for the string (8 characters and 4 more), 4 for the level, 1 for the new flag and 4 for the
    // counter. The counter block after it has the same shape as the medal: a number, a factory
    // name, a size and the content. Any change to the layout has to show up here.
    const std::string expected = Bytes()
                                     .header()
                                     .i32(0) // list version
                                     .i32(1) // count
                                     .i32(2) // object handle
                                     .new_factory("class tarvo::verdel::BugKillMedal")
                                     .i32(29) // body size
                                     .i32(0)  // kind version
                                     .i32(0)  // base version
                                     .str("bug_kill")
                                     .i32(1) // level
                                     .u8(1)  // new
                                     .i32(0) // counter
                                     .i32(3) // counter block
                                     .new_factory("long")
                                     .i32(4)
                                     .i32(0)
                                     .data;
    EXPECT_EQ(written(list), expected);
}

TEST(Medals, EveryKindRoundTripsWithItsFields) {
    MedalList list;
    complete_medal_list(list);
    for (size_t i = 0; i < list.size(); ++i) {
        // Levels follow i % 3, capped by can_gain: target_clicks at index 2 would get 2 but stops
        // at its single level. Counters become i + 1, so no two positions share a value and a
        // mix-up between medals would show.
        for (size_t level = 0; level < i % 3 && list[i]->can_gain(); ++level)
            list[i]->gain_level();
        if (auto* counter = dynamic_cast<CountedMedal*>(list[i].get()))
            for (size_t n = 0; n < i + 1; ++n)
                counter->increment_counter();
    }
    dynamic_cast<TradeMedal&>(*find_medal(list, "trade_medal")).add_amount(250);
    auto& clicks = dynamic_cast<TargetClicksMedal&>(*find_medal(list, "target_clicks"));
    clicks.count_click();
    // Failing also takes back the click counted just before, so 0 is the count that gets stored.
    clicks.fail();
    clicks.count_click(); // not counted once failed

    const MedalList read = read_back(written(list));
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(names_of(read), names_of(list));
    for (size_t i = 0; i < list.size(); ++i) {
        // Through a reference typeid gives the object's real class, so a medal read back as
        // another kind fails even if its name is right.
        const auto& read_medal = *read[i];
        const auto& medal = *list[i];
        EXPECT_EQ(typeid(read_medal), typeid(medal));
        EXPECT_EQ(read[i]->level(), list[i]->level()) << list[i]->name();
        EXPECT_EQ(read[i]->is_new(), list[i]->is_new()) << list[i]->name();
        if (auto* counter = dynamic_cast<CountedMedal*>(list[i].get()))
            EXPECT_EQ(dynamic_cast<CountedMedal&>(*read[i]).counter(), counter->counter()) << list[i]->name();
    }
    // trade_medal is at index 8, so it got 9 single steps before the 250 was added.
    EXPECT_EQ(counted(read, "trade_medal").counter(), 9 + 250);
    const auto& read_clicks = dynamic_cast<TargetClicksMedal&>(*find_medal(read, "target_clicks"));
    EXPECT_TRUE(read_clicks.failed());
    EXPECT_EQ(read_clicks.clicks(), 0);
}

TEST(Medals, AStoredNullMedalIsDropped) {
    const MedalList list = read_back(written({nullptr, std::make_shared<GameWinMedal>()}));
    // names_of dereferences each entry, so a null left in the list would crash here. The medal
    // behind the null must still come through.
    EXPECT_EQ(names_of(list), std::vector<std::string>{"game_win"});
}

TEST(Medals, AFactoryCopyIsEqualWithItsOwnName) {
    TargetClicksMedal medal;
    medal.gain_level();
    medal.count_click();
    auto* factory = tarvo::AbstractFactory::find(TargetClicksMedal::class_name);
    ASSERT_NE(factory, nullptr);
    // allocate gives raw memory only; uninitialized_copy builds the medal in it.
    void* memory = factory->allocate();
    // The factory works with untyped pointers, so the result is first taken as an io::Object and
    // only then cast down to the medal's class.
    auto* copy =
        dynamic_cast<TargetClicksMedal*>(static_cast<tarvo::io::Object*>(factory->uninitialized_copy(memory, &medal)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), medal.name());
    // The copy must own its characters, or its name would depend on the original staying alive.
    EXPECT_NE(copy->name().data(), medal.name().data());
    EXPECT_EQ(copy->level(), 1);
    EXPECT_EQ(copy->clicks(), 1);
    // Handed back to the factory that allocated it, as the same io::Object pointer type it was
    // received as.
    factory->delete_obj(static_cast<tarvo::io::Object*>(copy));
}
