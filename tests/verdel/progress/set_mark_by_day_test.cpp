/*
 * Checks that marks named in the common config appear in a game and vanish from it on their days.
 * The tests write mark lists and day properties, let a SetMarkByDay build its set and reset tables
 * from them, and then read those tables or the marks that apply() leaves in a Game. The tables
 * follow later edits of the config, so one SetMarkByDay can be asked again after each edit.
 */
#include "verdel/progress/set_mark_by_day.h"

#include "verdel/model/game.h"
#include "verdel/support/game_fixture.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;

namespace {

constexpr const char* set_path = "root/set_mark_by_day/set";
constexpr const char* reset_path = "root/set_mark_by_day/reset";

struct MarksByDay : GameFixture {
    // Each day goes under the path plus the mark's name, so one mark can have a set day and a
    // separate reset day, as set_2_reset_4 does.
    void configure(const char* path, const std::string& marks, const std::map<std::string, int>& days) {
        managers.set_common(path, "marks", marks);
        for (const auto& [name, day] : days)
            managers.set_common(std::string(path) + "/" + name, "day", std::to_string(day));
    }
    static std::vector<std::string> names_on(const SetMarkByDay::Table& table, int day) {
        std::vector<std::string> names;
        if (const auto found = table.find(day); found != table.end())
            for (const auto& entry : found->second)
                names.push_back(entry->name);
        return names;
    }
};

} // namespace

TEST_F(MarksByDay, MarksFollowTheDayAtEveryDayEndAndOnLoading) {
    configure(set_path, "from_3; set_2_reset_4;reset_2_set_4",
              {{"from_3", 3}, {"set_2_reset_4", 2}, {"reset_2_set_4", 4}});
    configure(reset_path, "set_2_reset_4;reset_2_set_4;quest_mark",
              {{"set_2_reset_4", 4}, {"reset_2_set_4", 2}, {"quest_mark", 1}});
    const SetMarkByDay marks;
    Game game;
    game.set_mark("quest_mark");
    game.set_mark("untouched");

    struct Day {
        int day;
        std::set<std::string> marks;
    } days[] = {
        {0, {"quest_mark", "untouched"}},
        {1, {"untouched"}},
        {2, {"untouched", "set_2_reset_4"}},
        {3, {"untouched", "set_2_reset_4", "from_3"}},
        {4, {"untouched", "from_3", "reset_2_set_4"}},
        {5, {"untouched", "from_3"}},
    };
    // All days run on one game, each building on the marks left before. On day 4, its own set day,
    // reset_2_set_4 is present; on day 5 both its days are past and the reset wins, although its
    // day 2 is the earlier one.
    for (const Day& d : days) {
        marks.apply(game, d.day);
        EXPECT_EQ(game.marks(), d.marks) << "day " << d.day;
    }

    // A game saved on day 5 gets the same marks when loaded.
    Game loaded;
    // No earlier day was applied to this game, so from_3 shows that apply() also covers days
    // before the one given.
    marks.apply(loaded, 5);
    EXPECT_EQ(loaded.marks(), (std::set<std::string>{"from_3"}));
}

TEST_F(MarksByDay, EntriesKeepTheListOrderAndMoveWhenTheirDayIsEdited) {
    configure(set_path, "b;a;c", {{"b", 2}, {"a", 2}, {"c", 3}});
    const SetMarkByDay marks;
    EXPECT_EQ(names_on(marks.set_table(), 2), (std::vector<std::string>{"b", "a"}));

    managers.set_common(std::string(set_path) + "/b", "day", "3");
    EXPECT_EQ(names_on(marks.set_table(), 2), (std::vector<std::string>{"a"}));
    // The moved entry goes behind c, which was on day 3 already, although the list names b first.
    EXPECT_EQ(names_on(marks.set_table(), 3), (std::vector<std::string>{"c", "b"}));
    managers.set_common(std::string(set_path) + "/a", "day", "7");
    // A day that loses its last entry loses its key too.
    EXPECT_EQ(marks.set_table().count(2), 0u);

    Game game;
    marks.apply(game, 3);
    EXPECT_EQ(game.marks(), (std::set<std::string>{"b", "c"}));

    // A new list rebuilds the table.
    managers.set_common(set_path, "marks", "c");
    EXPECT_EQ(marks.set_table().size(), 1u);
    EXPECT_EQ(names_on(marks.set_table(), 3), (std::vector<std::string>{"c"}));
}

TEST_F(MarksByDay, EmptyListsChangeNothing) {
    const SetMarkByDay marks;
    EXPECT_TRUE(marks.set_table().empty());
    EXPECT_TRUE(marks.reset_table().empty());
    Game game;
    game.set_mark("kept");
    marks.apply(game, 10);
    EXPECT_EQ(game.marks(), std::set<std::string>{"kept"});
    // Without a day property a mark counts from day 0, and the property is made.
    managers.set_common(reset_path, "marks", "kept");
    EXPECT_EQ(names_on(marks.reset_table(), 0), std::vector<std::string>{"kept"});
    EXPECT_NE(managers.common().find_properties(std::string(reset_path) + "/kept"), nullptr);
}
