// Opening quests, the library's own condition and actions, what reaches the
// game, and whether a town has quests left.
#include <gtest/gtest.h>

#include "vexlo/quests/quest_progress.h"
#include "vexlo/quests/recording_events.h"

using namespace tarvo::vexlo::quests;
using test::record;
using test::RecordingEvents;
using Calls = std::vector<std::string>;

namespace {

// A town of quests; each quest gets the sub-quests named.
struct Town {
    // Quests are given the address of this map, so a Town is filled in place through add and must
    // not be copied or moved afterwards.
    QuestMap map;

    // The map shares ownership of the quest, so the returned reference stays valid while the quest
    // is in the town. Sub-quests get a plain pointer back to the quest that holds them.
    Quest& add(const std::string& name, std::initializer_list<const char*> sub_quests = {}) {
        auto quest = std::make_shared<Quest>(&map, name);
        for (const char* sub_name : sub_quests)
            quest->add_sub_quest(std::make_shared<SubQuest>(quest.get(), sub_name));
        put_quest(map, quest);
        return *quest;
    }
};

TEST(QuestProgress, OpeningReportsTheQuestThenEnablesThePendingSubQuestsInOrder) {
    Town town;
    Quest& quest = town.add("q", {"a", "b"});
    // Pending names are handled in the order they were added, not in the order of the sub-quests,
    // hence b before a. The unknown name is not reported, but it stays in the enabled list, which
    // therefore has 3 entries while the pending list ends up empty.
    for (const char* name : {"b", "missing", "a"})
        quest.add_enabled_sub_quest(name);
    RecordingEvents events;
    open_available_quests(town.map, events);
    EXPECT_EQ(events.calls, (Calls{"opened q", "enabled b", "enabled a"}));
    EXPECT_TRUE(quest.is_opened());
    EXPECT_TRUE(quest.pending_sub_quests().empty());
    EXPECT_EQ(quest.enabled_sub_quests().size(), 3u);
    EXPECT_EQ(quest.status(), 0);

    // The quest is open and nothing is pending, so a second pass must not report anything again.
    events.calls.clear();
    open_available_quests(town.map, events);
    EXPECT_TRUE(events.calls.empty());
}

TEST(QuestProgress, TheFirstConditionThatFailsEndsTheCheck) {
    Town town;
    Quest& quest = town.add("q");
    quest.add_enable_condition(record("first"));
    quest.add_enable_condition(record("second"));
    RecordingEvents events;
    quest.try_open(events);
    // The game is not asked about second once first has failed. A failed try leaves the quest
    // closed, and it can be tried again later.
    EXPECT_EQ(events.calls, (Calls{"check first"}));
    EXPECT_FALSE(quest.is_opened());

    events.calls.clear();
    events.holding = {"first", "second"};
    quest.try_open(events);
    EXPECT_EQ(events.calls, (Calls{"check first", "check second", "opened q"}));
}

TEST(QuestProgress, QuestStatusLooksAtAQuestOfTheSameTown) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> attributes;
        bool holds;
    };
    // The word none holds for status 0, which a new quest has, and done holds for 1. The match is
    // exact, so Done fits neither, and a missing name, status or quest makes the condition fail.
    const Case cases[] = {
        {"itself, running, none", {{"name", "self"}, {"status", "none"}}, true},
        {"itself, running, done", {{"name", "self"}, {"status", "done"}}, false},
        {"finished one, done", {{"name", "finished"}, {"status", "done"}}, true},
        {"finished one, none", {{"name", "finished"}, {"status", "none"}}, false},
        {"another status word", {{"name", "finished"}, {"status", "Done"}}, false},
        {"no status", {{"name", "finished"}}, false},
        {"no name", {{"status", "none"}}, false},
        {"no such quest", {{"name", "missing"}, {"status", "none"}}, false},
    };
    for (const Case& c : cases) {
        Town town;
        town.add("finished").set_status(1);
        Quest& self = town.add("self");
        self.add_enable_condition(record("quest_status", c.attributes));
        RecordingEvents events;
        bool outcome = false;
        // The return value only says that the keyword is built in; outcome says whether the
        // condition holds, so a failing condition returns true as well.
        EXPECT_TRUE(self.check_builtin_condition(self.enable_conditions()[0], outcome)) << c.label;
        EXPECT_EQ(outcome, c.holds) << c.label;
        self.try_open(events);
        EXPECT_EQ(self.is_opened(), c.holds) << c.label;
        // No check entry is expected, because the library decides this condition without asking
        // the game.
        EXPECT_EQ(events.calls, c.holds ? Calls{"opened self"} : Calls{}) << c.label;
    }
    Town town;
    bool outcome = true;
    // An unknown keyword returns false and leaves outcome as it was.
    EXPECT_FALSE(town.add("q").check_builtin_condition(record("quest_state"), outcome));
    EXPECT_TRUE(outcome);
}

TEST(QuestProgress, BuiltInActionsActOnTheRunningSubQuestsQuest) {
    // The quest starts with status 2, so that both status words show.
    struct Case {
        const char* label;
        QuestCondition action;
        Calls calls;
        // Rows that leave out the last two fields expect the quest's status and detail to be
        // untouched.
        int32_t status = 2;
        std::wstring detail = {};
    };
    // The next actions enable the named sub-quest before they disable the running one, and disable
    // it even if the name is unknown; next_sub_quest without a name does neither. Status done
    // stores 1 and withdraws the running sub-quest, none stores 0 and withdraws nothing, and an
    // unknown word leaves the 2. In the detail row, byte 0xC0 becomes U+0410, as in Windows-1251,
    // and the z ends both hex escapes.
    const Case cases[] = {
        {"enable", record("enable_sub_quest", {{"name", "next"}}), {"enabled next"}},
        {"enable a missing one", record("enable_sub_quest", {{"name", "missing"}}), {}},
        {"enable without name", record("enable_sub_quest"), {}},
        {"disable the running one", record("disable_sub_quest", {{"name", ""}}), {"disabled run"}},
        {"disable another", record("disable_sub_quest", {{"name", "next"}}), {"disabled next"}},
        {"disable without name", record("disable_sub_quest"), {}},
        {"next", record("next_sub_quest", {{"name", "next"}}), {"enabled next", "disabled run"}},
        {"next to a missing one", record("next_sub_quest", {{"name", "missing"}}), {"disabled run"}},
        {"next without name", record("next_sub_quest"), {}},
        {"open next", record("open_next_sub_quest", {{"name", "next"}}), {"enabled next", "disabled run"}},
        {"detail", record("set_detail", {{"text", "\xC0z"}}), {}, 2, L"\x0410z"},
        {"detail without text", record("set_detail"), {}},
        {"status done", record("set_quest_status", {{"status", "done"}}), {"disabled run"}, 1},
        {"status none", record("set_quest_status", {{"status", "none"}}), {}, 0},
        {"status word unknown", record("set_quest_status", {{"status", "finished"}}), {}},
        {"status without status", record("set_quest_status"), {}},
    };
    for (const Case& c : cases) {
        Town town;
        Quest& quest = town.add("q", {"run", "next"});
        quest.set_status(2);
        SubQuest& run = *quest.find_sub_quest("run");
        RecordingEvents events;
        EXPECT_TRUE(run.execute_builtin_action(events, c.action)) << c.label;
        EXPECT_EQ(events.calls, c.calls) << c.label;
        EXPECT_EQ(quest.status(), c.status) << c.label;
        EXPECT_EQ(quest.detail(), c.detail) << c.label;
        // This flag on the target is what sets open_next_sub_quest apart from next_sub_quest; the
        // calls to the game are the same.
        EXPECT_EQ(quest.find_sub_quest("next")->opens_at_once(), std::string(c.label) == "open next") << c.label;
    }
}

// Sees the quest's status when the running sub-quest is withdrawn.
struct StatusAtDisable : RecordingEvents {
    // Starts at a value the test does not expect, so a withdrawal that is never reported fails
    // too.
    int32_t status = -1;
    void on_sub_quest_disabled(SubQuest* sub_quest) override { status = sub_quest->quest()->status(); }
};

// The game can look at the quest from inside the callback, so the new status must already be
// stored by then.
TEST(QuestProgress, StatusDoneIsSetBeforeTheRunningSubQuestIsWithdrawn) {
    Town town;
    SubQuest& run = *town.add("q", {"run"}).find_sub_quest("run");
    StatusAtDisable events;
    run.execute_builtin_action(events, record("set_quest_status", {{"status", "done"}}));
    EXPECT_EQ(events.status, 1);
}

TEST(QuestProgress, GameKeywordsReachTheGameAndBuiltInOnesNever) {
    Town town;
    Quest& quest = town.add("q", {"run", "next"});
    SubQuest& run = *quest.find_sub_quest("run");
    // The set_detail action has no text and changes nothing, yet its keyword is still built in, so
    // it does not show up among the calls. The other actions appear in the order they were added.
    run.add_action(record("set_money", {{"sum", "5"}}));
    run.add_action(record("enable_sub_quest", {{"name", "next"}}));
    run.add_action(record("set_detail"));
    run.add_action(record("give_item"));
    RecordingEvents events;
    // False leaves the keyword to the caller and reports nothing, which is why set_money appears
    // just once below, from run_actions.
    EXPECT_FALSE(run.execute_builtin_action(events, record("set_money")));
    run.run_actions(events);
    EXPECT_EQ(events.calls, (Calls{"action set_money", "enabled next", "action give_item"}));

    // An answer's actions run for the sub-quest that owns its question.
    auto question = std::make_shared<QuestDialogQuestion>(&run);
    // The answer gets a plain pointer to its question and reaches run through it, so question must
    // stay alive for as long as the answer is used.
    QuestDialogAnswer answer(question.get(), L"yes");
    answer.add_action(record("disable_sub_quest", {{"name", ""}}));
    answer.add_action(record("set_money"));
    events.calls.clear();
    answer.run_actions(events);
    EXPECT_EQ(events.calls, (Calls{"disabled run", "action set_money"}));
}

TEST(QuestProgress, AnAnswerIsOfferedWhileAllItsConditionsHold) {
    Town town;
    SubQuest& run = *town.add("q", {"run"}).find_sub_quest("run");
    auto question = std::make_shared<QuestDialogQuestion>(&run);
    QuestDialogAnswer answer(question.get());
    RecordingEvents events;
    // An answer without conditions is active.
    EXPECT_TRUE(answer.is_active(events));

    // The library decides quest_status itself, and it holds because q has status 0, so no call
    // appears for it. The game then denies have_items, which ends the check before have_money,
    // although that one would hold.
    answer.add_active_if(record("quest_status", {{"name", "q"}, {"status", "none"}}));
    answer.add_active_if(record("have_items"));
    answer.add_active_if(record("have_money"));
    events.holding = {"have_money"};
    EXPECT_FALSE(answer.is_active(events));
    EXPECT_EQ(events.calls, (Calls{"check have_items"}));
    events.holding = {"have_items", "have_money"};
    EXPECT_TRUE(answer.is_active(events));
}

TEST(QuestProgress, AllDoneWhenNoUnfinishedQuestHasSubQuestsToEnable) {
    struct Case {
        const char* label;
        std::string name;
        int32_t status;
        bool has_enabled;
        bool all_done;
    };
    // A quest keeps the town unfinished when its status is not done and it has enabled names. The
    // last row meets both, but that quest is left out because of its name.
    const Case cases[] = {
        {"unfinished with sub-quests", "q", 0, true, false},
        {"finished", "q", 1, true, true},
        {"unfinished without sub-quests", "q", 0, false, true},
        {"open_all_locations never counts", "open_all_locations", 0, true, true},
    };
    EXPECT_TRUE(quests_all_done(QuestMap{}));
    for (const Case& c : cases) {
        Town town;
        town.add("done").set_status(1);
        Quest& quest = town.add(c.name);
        quest.set_status(c.status);
        // No sub-quest of this name exists: an entry in the enabled list is enough to count.
        if (c.has_enabled)
            quest.add_enabled_sub_quest("missing");
        EXPECT_EQ(quests_all_done(town.map), c.all_done) << c.label;
    }
}

} // namespace
