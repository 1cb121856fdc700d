// The quest tree: records, lists kept without doubles, renaming, dialog walks.
#include <gtest/gtest.h>

#include "vexlo/quests/quest_progress.h"
#include "vexlo/quests/recording_events.h"

using namespace tarvo::vexlo::quests;
using test::record;

namespace {

// Notes the kind and talker of each visited entry, so one comparison covers both the content and
// the order of a walk.
class Visits : public QuestDialogEvents {
public:
    std::vector<std::string> seen;
    void on_phrase(const QuestDialogPhrase& phrase) override { seen.push_back("phrase " + phrase.talker); }
    void on_question(const QuestDialogQuestion& question) override {
        seen.push_back("question " + question.phrase().talker);
    }
};

// The return value says whether the attribute exists, not whether its text makes sense. A missing
// name returns false and leaves the caller's variable alone, so callers can set a default first.
TEST(QuestModel, ConditionGettersLeaveTheOutValueWhenAbsent) {
    const QuestCondition c = record("k", {{"n", "12x"}, {"word", "abc"}, {"t", "true"}, {"cap", "True"}, {"one", "1"}});
    std::string text = "kept";
    EXPECT_TRUE(c.get("word", text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(c.get("missing", text));
    EXPECT_EQ(text, "abc");

    int32_t number = 7;
    // Leading digits count and the rest is dropped, so 12x gives 12. Text without digits gives 0
    // and still returns true.
    EXPECT_TRUE(c.get_int("n", number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(c.get_int("word", number));
    EXPECT_EQ(number, 0);
    number = 7;
    EXPECT_FALSE(c.get_int("missing", number));
    EXPECT_EQ(number, 7);

    // Both attributes exist, so the getter returns true, but neither True nor 1 matches the word
    // true and the flag becomes false.
    for (const char* name : {"cap", "one"}) {
        bool flag = true;
        EXPECT_TRUE(c.get_bool(name, flag));
        EXPECT_FALSE(flag) << name;
    }
    bool flag = false;
    EXPECT_TRUE(c.get_bool("t", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(c.get_bool("missing", flag));
    EXPECT_TRUE(flag);

    EXPECT_EQ(c, c);
    EXPECT_NE(c, record("k", {{"n", "12x"}}));
    EXPECT_NE(record("a", {{"n", "1"}}), record("b", {{"n", "1"}}));
}

TEST(QuestModel, EnabledSubQuestsHoldEachNameOnceAtItsLastPlace) {
    QuestMap map;
    Quest quest(&map, "q");
    // The second a removes the first and goes to the end, so a, b, c becomes b, c, a.
    for (const char* name : {"a", "b", "c", "a"})
        quest.add_enabled_sub_quest(name);
    EXPECT_EQ(quest.enabled_sub_quests(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(quest.pending_sub_quests(), quest.enabled_sub_quests());
    // The name comes from the very list being changed, and adding it must not lose it when its old
    // place is removed: b, c, a becomes c, a, b.
    quest.add_enabled_sub_quest(quest.enabled_sub_quests().front());
    EXPECT_EQ(quest.enabled_sub_quests(), (std::vector<std::string>{"c", "a", "b"}));
    quest.remove_enabled_sub_quest("a");
    EXPECT_EQ(quest.enabled_sub_quests(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(quest.pending_sub_quests(), (std::vector<std::string>{"c", "b"}));
}

TEST(QuestModel, RenamingMovesTheEntryUnderItsNewName) {
    QuestMap map;
    put_quest(map, std::make_shared<Quest>(&map, "a"));
    put_quest(map, std::make_shared<Quest>(&map, "b"));
    Quest* a = find_quest(map, "a");

    // Neither call may change the map: renaming to the same name must not erase the entry, and a
    // missing source must not push out the quest that already has the target name.
    rename_quest(map, "a", "a");
    rename_quest(map, "missing", "a");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(find_quest(map, "a"), a);

    // The target name is taken, so the renamed quest replaces the one there. The object itself
    // stays the same and earlier pointers to it still work.
    rename_quest(map, "a", "b");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(find_quest(map, "b"), a);
    EXPECT_EQ(a->name(), "b");
    EXPECT_EQ(find_quest(map, "a"), nullptr);
    erase_quest(map, "b");
    EXPECT_TRUE(map.empty());

    Quest quest(&map, "q");
    quest.add_sub_quest(std::make_shared<SubQuest>(&quest, "x"));
    quest.add_sub_quest(std::make_shared<SubQuest>(&quest, "y"));
    SubQuest* x = quest.find_sub_quest("x");
    quest.rename_sub_quest("x", "y");
    ASSERT_EQ(quest.sub_quests().size(), 1u);
    EXPECT_EQ(quest.find_sub_quest("y"), x);
    EXPECT_EQ(x->name(), "y");
    quest.rename_sub_quest("nothing", "z");
    quest.remove_sub_quest("y");
    EXPECT_TRUE(quest.sub_quests().empty());
}

TEST(QuestModel, DialogVisitsTheEntryOfItsKindAndNothingPastTheEnd) {
    QuestMap map;
    Quest quest(&map, "q");
    SubQuest sub_quest(&quest, "s");
    QuestDialog dialog;
    dialog.add_phrase({"p", L"hi"});
    dialog.add_question(std::make_shared<QuestDialogQuestion>(&sub_quest, QuestDialogPhrase{"asker", L"?"}));
    dialog.add_question(nullptr);
    ASSERT_EQ(dialog.size(), 2u);

    Visits visits;
    // Goes one index past the end on purpose; that last visit must report nothing.
    for (size_t i = 0; i <= dialog.size(); ++i)
        dialog.visit(visits, i);
    EXPECT_EQ(visits.seen, (std::vector<std::string>{"phrase p", "question asker"}));
    // Phrases and questions share one index, so asking for the wrong kind at a valid index gives
    // null, just as an index past the end does.
    EXPECT_EQ(dialog.question(0), nullptr);
    EXPECT_EQ(dialog.phrase(1), nullptr);
    EXPECT_EQ(dialog.question(1)->sub_quest(), &sub_quest);
    EXPECT_EQ(dialog.phrase(2), nullptr);
}

// The base class answers false when asked about a condition, so an events class that doesn't
// override that check cannot open a quest whose condition the library does not decide itself.
TEST(QuestModel, BaseEventsHoldNoConditionSoSuchAQuestNeverOpens) {
    QuestMap map;
    auto quest = std::make_shared<Quest>(&map, "q");
    quest->add_enable_condition(record("day"));
    put_quest(map, quest);
    QuestsEvents events;
    open_available_quests(map, events);
    EXPECT_FALSE(quest->is_opened());
}

} // namespace
