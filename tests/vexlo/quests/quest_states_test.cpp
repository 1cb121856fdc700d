// The saved form of a town's quests, and a saved town meeting its quest file again.
#include <gtest/gtest.h>

#include "support/raw_file.h"
#include "tarvo/io/failure.h"
#include "tarvo/stream_bytes.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/quest_states.h"
#include "vexlo/quests/recording_events.h"

using namespace tarvo::vexlo::quests;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;
using test::record;
using Names = std::vector<std::string>;

namespace {

const std::string data_dir = std::string(VERDEL_TEST_DATA_DIR) + "/quests/";

// The town of the golden file: an empty quest "a", and a done quest "q"
// whose sub-quest "s" has a dialog of a phrase and a question whose first
// answer leads into a nested dialog.
void build_town(QuestMap& map) {
    // Quests take a pointer to their map and sub-quests a pointer to their quest. Ownership runs
    // the other way, through the shared pointers handed to the put, add and set calls.
    put_quest(map, std::make_shared<Quest>(&map, "a"));
    auto q = std::make_shared<Quest>(&map, "q");
    q->set_header(L"Q\x0416");
    q->set_detail(L"d");
    q->set_status(1);
    for (const char* name : {"s", "t"})
        q->add_enabled_sub_quest(name);
    QuestsEvents events;
    // Opening empties the pending list, so it has to come after both names are added and before
    // "t" is added again. The "day" condition is added only afterwards, so it plays no part in the
    // opening.
    q->try_open(events);
    // The enabled list still reads s, t after this, while the pending list becomes just t. The two
    // saved lists therefore differ, and a mix-up between them would show.
    q->add_enabled_sub_quest("t"); // pending again, alone
    // Attributes sit in a std::map, so they are ordered by key: "a" comes before "n" whatever the
    // order here.
    q->add_enable_condition(record("day", {{"n", "2"}, {"a", "x"}}));

    auto s = std::make_shared<SubQuest>(q.get(), "s");
    s->set_header(L"S");
    s->set_holder("h");
    s->add_action(record("set_money", {{"sum", "5"}}));
    auto dialog = std::make_shared<QuestDialog>();
    dialog->add_phrase({"p", L"hello"});
    auto question = std::make_shared<QuestDialogQuestion>(s.get(), QuestDialogPhrase{"k", L"?"});
    auto yes = std::make_shared<QuestDialogAnswer>(question.get(), L"yes");
    auto nested = std::make_shared<QuestDialog>();
    nested->add_phrase({"m", L"x"});
    yes->set_dialog(nested);
    yes->add_action(record("give"));
    yes->add_active_if(record("has"));
    question->add_answer(yes);
    question->add_answer(std::make_shared<QuestDialogAnswer>(question.get(), L"no"));
    dialog->add_question(question);
    s->set_dialog(dialog);
    q->add_sub_quest(s);
    auto t = std::make_shared<SubQuest>(q.get(), "t");
    // This flag is not part of the saved form. It is set here so that the read-back test can see
    // it return to false.
    t->set_opens_at_once(true);
    q->add_sub_quest(t);
    put_quest(map, q);
}

TEST(QuestStates, WrittenFieldByFieldAsTheGoldenFile) {
    QuestMap map;
    build_town(map);
    MemoryOut out;
    write_quest_states(out.stream, map);
    // Compares raw bytes, so a change in field order, width or version number fails here even if
    // reading and writing still agree with each other.
    EXPECT_EQ(out.bytes(), read_raw(data_dir + "town_states.bin"));
}

TEST(QuestStates, ReadBackWithoutDialogTexts) {
    MemoryIn in(read_raw(data_dir + "town_states.bin"));
    QuestMap map;
    // Reading replaces the map's content instead of merging into it, so this quest must be gone
    // afterwards and the size must be 2.
    put_quest(map, std::make_shared<Quest>(&map, "dropped"));
    read_quest_states(in.stream, map);
    ASSERT_TRUE(in.stream.good());
    ASSERT_EQ(map.size(), 2u);
    const Quest& q = *find_quest(map, "q");
    EXPECT_EQ(q.owner(), &map);
    EXPECT_EQ(q.header(), L"Q\x0416");
    EXPECT_EQ(q.detail(), L"d");
    EXPECT_TRUE(q.is_opened());
    EXPECT_EQ(q.status(), 1);
    EXPECT_EQ(q.enable_conditions(), (QuestConditions{record("day", {{"a", "x"}, {"n", "2"}})}));
    EXPECT_EQ(q.enabled_sub_quests(), (Names{"s", "t"}));
    EXPECT_EQ(q.pending_sub_quests(), (Names{"t"}));

    const SubQuest& s = *q.find_sub_quest("s");
    EXPECT_EQ(s.quest(), &q);
    EXPECT_EQ(s.header(), L"S");
    EXPECT_EQ(s.holder(), "h");
    const QuestDialog& dialog = *s.dialog();
    ASSERT_EQ(dialog.size(), 2u);
    EXPECT_EQ(dialog.phrase(0)->talker, "p");
    // Talkers are saved but dialog texts are not, so phrases, questions and answers come back with
    // empty texts until another source fills them. Quest and sub-quest headers do survive.
    EXPECT_EQ(dialog.phrase(0)->text, L"");
    const QuestDialogQuestion& question = *dialog.question(1);
    EXPECT_EQ(question.sub_quest(), &s);
    EXPECT_EQ(question.phrase().talker, "k");
    EXPECT_EQ(question.phrase().text, L"");
    ASSERT_EQ(question.answer_count(), 2u);
    const QuestDialogAnswer& yes = *question.answer(0);
    EXPECT_EQ(yes.question(), &question);
    EXPECT_EQ(yes.text(), L"");
    EXPECT_EQ(yes.dialog()->phrase(0)->talker, "m");
    EXPECT_EQ(yes.actions(), (QuestConditions{record("give")}));
    EXPECT_EQ(yes.active_if(), (QuestConditions{record("has")}));
    EXPECT_FALSE(q.find_sub_quest("t")->opens_at_once());

    // Writing the restored town gives the golden bytes again, so the texts and the flag lost in
    // reading were not in the file to begin with.
    MemoryOut again;
    write_quest_states(again.stream, map);
    EXPECT_EQ(again.bytes(), read_raw(data_dir + "town_states.bin"));
}

// A map of one quest "q" with one sub-quest "s" whose dialog is `dialog_bytes`.
std::string one_dialog_save(const Bytes& dialog_bytes) {
    // The quest and sub-quest fields are left empty or zero except for the names, the count of one
    // sub-quest and the final flag byte, which announces a dialog. The dialog is the last thing in
    // the save, so its bytes can simply be appended.
    Bytes b;
    b.i32(0).i32(1);
    b.i32(0).str("q").wstr(u"").wstr(u"").u8(0).i32(0).i32(0).i32(0).i32(0).i32(1);
    b.i32(0).str("s").wstr(u"").str("").i32(0).u8(1);
    return b.data + dialog_bytes.data;
}

TEST(QuestStates, VersionZeroPhrasesAndAnswersKeepTheirTexts) {
    Bytes dialog;
    dialog.i32(0).i32(2);
    // An entry has one flag byte before its phrase and another before its question. This entry
    // sets the first and clears the second; the next one does the reverse.
    dialog.i32(0).u8(1).i32(0).str("p").wstr(u"old phrase").u8(0);
    dialog.i32(0).u8(0).u8(1).i32(0).i32(0).str("k").wstr(u"old question").i32(1);
    dialog.i32(0).wstr(u"old answer").u8(0).i32(0).i32(0);
    MemoryIn in(one_dialog_save(dialog));
    QuestMap map;
    read_quest_states(in.stream, map);
    ASSERT_TRUE(in.stream.good());
    const QuestDialog& read = *find_quest(map, "q")->find_sub_quest("s")->dialog();
    EXPECT_EQ(read.phrase(0)->text, L"old phrase");
    EXPECT_EQ(read.question(1)->phrase().text, L"old question");
    EXPECT_EQ(read.question(1)->answer(0)->text(), L"old answer");
}

// Dialogs nested `depth` deep: each holds one question whose one answer leads into the next.
Bytes nested_dialogs(int depth) {
    Bytes b;
    // An answer's dialog lies between its flag and its action and condition lists, so the lists
    // can only follow once the deeper levels are complete. For depth 2 the flags are 1 then 0,
    // followed by two pairs of zero counts, innermost first. Phrases and answers are marked
    // version 1 here and so carry no text.
    for (int level = 1; level <= depth; ++level) {
        b.i32(0).i32(1).i32(0).u8(0).u8(1); // dialog, entry holding a question
        b.i32(0).i32(1).str("k").i32(1);    // question, its phrase, one answer
        b.i32(1).u8(level < depth ? 1 : 0); // answer, has a dialog
    }
    for (int level = 1; level <= depth; ++level)
        b.i32(0).i32(0); // each answer's actions and conditions
    return b;
}

TEST(QuestStates, DialogsNestedBeyondSixtyFourFailTheRead) {
    {
        // The limit itself is still allowed; only one level more fails.
        MemoryIn in(one_dialog_save(nested_dialogs(max_saved_dialog_depth)));
        QuestMap map;
        read_quest_states(in.stream, map);
        EXPECT_TRUE(in.stream.good());
        EXPECT_EQ(map.size(), 1u);
    }
    {
        MemoryIn in(one_dialog_save(nested_dialogs(100)));
        QuestMap map;
        EXPECT_THROW(read_quest_states(in.stream, map), tarvo::io::Failure);
    }
    MemoryIn in(one_dialog_save(nested_dialogs(max_saved_dialog_depth + 1)));
    // With exceptions switched off, the same failure shows in the stream state instead of being
    // thrown. The map must stay empty, so a quest read only in part is not kept.
    in.stream.set_exceptions(0);
    QuestMap map;
    read_quest_states(in.stream, map);
    EXPECT_FALSE(in.stream.good());
    EXPECT_TRUE(map.empty());
}

TEST(QuestStates, DamagedCountsAndEntriesFailTheRead) {
    Bytes neither;
    // Both flags are clear, so the entry is neither a phrase nor a question.
    neither.i32(0).i32(1).i32(0).u8(0).u8(0);
    Bytes negative;
    negative.i32(0).i32(-1);
    for (const Bytes* dialog : {&neither, &negative}) {
        MemoryIn in(one_dialog_save(*dialog));
        QuestMap map;
        EXPECT_THROW(read_quest_states(in.stream, map), tarvo::io::Failure);
    }
    // The count promises a million quests but the data ends right after it, so the read must fail.
    MemoryIn in(Bytes().i32(0).i32(1000000).data);
    QuestMap map;
    EXPECT_THROW(read_quest_states(in.stream, map), tarvo::io::Failure);
}

TEST(QuestStates, TheQuestFileDecidesStructureAndKeepsProgress) {
    // The fixture's "alpha" enables first and second; the saved one has opened
    // and so has nothing pending.
    struct Case {
        const char* label;
        Names saved_enabled;
        Names pending_after;
    };
    const Case cases[] = {
        {"same enabled list", {"first", "second"}, {}},
        {"another enabled list", {"first"}, {"first", "second"}},
    };
    for (const Case& c : cases) {
        QuestMap saved;
        auto alpha = std::make_shared<Quest>(&saved, "alpha");
        for (const std::string& name : c.saved_enabled)
            alpha->add_enabled_sub_quest(name);
        QuestsEvents events;
        alpha->try_open(events);
        alpha->set_status(1);
        // A detail text is not progress: once the quest file is read it gives way to the file's
        // own, which is empty.
        alpha->set_detail(L"set by an action");
        put_quest(saved, alpha);
        put_quest(saved, std::make_shared<Quest>(&saved, "gamma"));
        MemoryOut out;
        write_quest_states(out.stream, saved);

        MemoryIn in(out.bytes());
        QuestMap map;
        read_quest_states(in.stream, map);
        // The order matters: the saved state must be in the map before the quest file is read over
        // it, because the reader takes progress from the quest it replaces.
        read_quests_xml(map, data_dir + "town_quests.xml");
        SCOPED_TRACE(c.label);
        // Alpha is in both sources, beta only in the quest file and gamma only in the save, which
        // makes 3.
        ASSERT_EQ(map.size(), 3u);
        const Quest& read = *find_quest(map, "alpha");
        EXPECT_EQ(read.status(), 1);
        EXPECT_TRUE(read.is_opened());
        EXPECT_EQ(read.enabled_sub_quests(), (Names{"first", "second"}));
        // An unchanged enabled list keeps the saved pending list, here empty. A changed one makes
        // the file's whole list pending again, including "first", which the saved quest had
        // already been through.
        EXPECT_EQ(read.pending_sub_quests(), c.pending_after);
        EXPECT_EQ(read.detail(), L"");
        EXPECT_EQ(read.sub_quests().size(), 3u);
        EXPECT_NE(find_quest(map, "gamma"), nullptr);
        EXPECT_FALSE(find_quest(map, "beta")->is_opened());
    }
}

} // namespace
