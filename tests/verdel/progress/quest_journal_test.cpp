/*
 * Checks the quest journal in memory and in its saved form: what each edit does to the entries and
 * to the unread mark, how done quests are pruned, and what comes back from a stream. The in-memory
 * tests clear the unread mark before an edit, so that its later value can be put down to that edit
 * alone. The stream tests pass through read_back_journal, fed either with the writer's own output
 * or with bytes laid out by hand in older forms. keys_of reduces a journal to its keys wherever
 * only the presence of entries matters.
 */
#include "verdel/progress/quest_journal.h"

#include "tarvo/stream_bytes.h"

#include <gtest/gtest.h>

using namespace tarvo::verdel;
using tarvo::test::Bytes;
using tarvo::test::MemoryIn;
using tarvo::test::MemoryOut;
using tarvo::vexlo::quests::Quest;
using tarvo::vexlo::quests::QuestMap;

namespace {

// Files the quest under its name, so a second call with that name replaces the first. In the
// pruning test, status 1 makes a quest count as done and 0 does not.
void add_quest(QuestMap& quests, const std::string& name, int32_t status) {
    auto quest = std::make_shared<Quest>(&quests, name);
    quest->set_status(status);
    quests[name] = quest;
}

// The keys come out sorted and not in the order of adding, so expected lists have to be written
// sorted.
std::vector<std::string> keys_of(const QuestJournal& journal) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : journal.entries())
        keys.push_back(key);
    return keys;
}

QuestJournal read_back_journal(const std::string& bytes) {
    MemoryIn in(bytes);
    QuestJournal journal;
    journal.add_task("stale", "entry"); // the reader starts from an empty journal
    read_quest_journal(in.stream, journal);
    // A stream still good here shows that the reader did not ask for more bytes than the form
    // holds.
    EXPECT_TRUE(in.stream.good());
    return journal;
}

} // namespace

TEST(QuestJournal, EditsCreateMissingEntriesAndMarkTheJournalUnread) {
    QuestJournal journal;
    EXPECT_FALSE(journal.has_unread());

    journal.set_title("location_1/bread", L"Bread");
    EXPECT_FALSE(journal.has_unread()); // a title alone is no news
    EXPECT_EQ(journal.entries().at("location_1/bread").person, "");
    EXPECT_TRUE(journal.entries().at("location_1/bread").tasks.empty());

    journal.add_task("location_1/bread", "flour");
    // The same item twice is kept as two tasks, which with the egg makes three.
    journal.add_task("location_1/bread", "flour");
    journal.add_task_count("location_1/bread", "egg", 3);
    EXPECT_TRUE(journal.has_unread());
    // This refers into the entry itself, so it is read before add_entry replaces that entry's
    // contents below.
    const auto& tasks = journal.entries().at("location_1/bread").tasks;
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[1].item, "flour");
    EXPECT_FALSE(tasks[1].counted);
    EXPECT_TRUE(tasks[2].counted);
    EXPECT_EQ(tasks[2].count, 3);

    journal.set_unread(false);
    // Adding under an existing key starts the entry afresh: the three tasks are gone and the
    // person is now the baker.
    journal.add_entry("location_1/bread", "baker", L"Bread again", "bread", "location_1");
    EXPECT_TRUE(journal.has_unread());
    EXPECT_TRUE(journal.entries().at("location_1/bread").tasks.empty());
    EXPECT_EQ(journal.entries().at("location_1/bread").person, "baker");

    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and the list could not be deduced. Removing a key that isn't there also
    // marks the journal unread, as long as other entries remain.
    for (auto edit : {+[](QuestJournal& j) { j.clear_tasks("k"); }, +[](QuestJournal& j) { j.set_person("k", "p"); },
                      +[](QuestJournal& j) { j.remove_entry("missing"); }}) {
        journal.set_unread(false);
        edit(journal);
        EXPECT_TRUE(journal.has_unread());
    }
    // The edits of "k" created it, while removing "missing" created nothing.
    EXPECT_EQ(keys_of(journal), (std::vector<std::string>{"k", "location_1/bread"}));
}

TEST(QuestJournal, AnEmptiedJournalHasNothingUnread) {
    QuestJournal journal;
    journal.add_entry("location_5/a", "p", L"A", "a", "location_5");
    journal.add_entry("location_5/b", "p", L"B", "b", "location_5");
    journal.set_unread(false);
    // One of two entries goes, and this counts as news; removing the last one below does not,
    // since nothing is left to read.
    journal.remove_entry("location_5/a");
    EXPECT_TRUE(journal.has_unread()) << "a quest struck out while another stays";
    journal.set_unread(false);
    journal.remove_entry("location_5/b");
    EXPECT_FALSE(journal.has_unread());
    // The emptied journal isn't stuck as read: the next task marks it unread again.
    journal.add_task_count("location_5/c", "p_bell_1", 2);
    EXPECT_TRUE(journal.has_unread());
}

TEST(QuestJournal, PruningRemovesOneDoneQuestOfTheLocationPerCall) {
    QuestMap quests;
    add_quest(quests, "alpha", 1);
    add_quest(quests, "beta", 1);
    add_quest(quests, "gamma", 0);
    QuestJournal journal;
    journal.add_entry("location_1/beta", "p", L"", "beta", "location_1");
    journal.add_entry("location_1/alpha", "p", L"", "alpha", "location_1");
    journal.add_entry("location_1/gamma", "p", L"", "gamma", "location_1");
    journal.add_entry("location_1/lost", "p", L"", "lost", "location_1");
    journal.add_entry("location_2/alpha", "p", L"", "alpha", "location_2");
    journal.set_unread(false);

    // Both alpha and beta are done, but one call removes one entry: alpha, first by key although
    // it was added second. The alpha of location_2 stays, because only the given location is
    // looked at.
    journal.remove_done_entry(quests, "location_1");
    EXPECT_TRUE(journal.has_unread());
    EXPECT_EQ(keys_of(journal),
              (std::vector<std::string>{"location_1/beta", "location_1/gamma", "location_1/lost", "location_2/alpha"}));
    // The second call takes beta. The mark is cleared only after it, so the third call, which
    // finds nothing to remove, must leave it clear.
    journal.remove_done_entry(quests, "location_1");
    journal.set_unread(false);
    journal.remove_done_entry(quests, "location_1"); // only running and unknown quests are left
    EXPECT_FALSE(journal.has_unread());
    EXPECT_EQ(keys_of(journal), (std::vector<std::string>{"location_1/gamma", "location_1/lost", "location_2/alpha"}));
}

TEST(QuestJournal, TheCurrentFormRoundTripsTitlesOutsideTheCodePage) {
    QuestJournal journal;
    // The title mixes accented Latin and Chinese characters, so it survives only if it is stored
    // as wide text.
    journal.add_entry("location_3/tea", "granny", L"Chá \u4E2D\u6587 \u00E9", "tea", "location_3");
    journal.add_task("location_3/tea", "leaf");
    journal.add_task_count("location_3/tea", "cup", 2);
    journal.add_entry("location_1/a", "b", L"c", "a", "location_1");

    MemoryOut out;
    write_quest_journal(out.stream, journal);
    const QuestJournal read = read_back_journal(out.bytes());
    EXPECT_TRUE(read.has_unread());
    // Comparing the keys first catches extra entries in the copy, which the loop below, running
    // over the original, would not see.
    EXPECT_EQ(keys_of(read), keys_of(journal));
    for (const auto& [key, entry] : journal.entries()) {
        const auto& copy = read.entries().at(key);
        EXPECT_EQ(copy.person, entry.person);
        EXPECT_EQ(copy.title, entry.title);
        EXPECT_EQ(copy.quest_name, entry.quest_name);
        EXPECT_EQ(copy.location, entry.location);
        // The sizes are asserted so that the loop can't index past the end of a shorter copy.
        ASSERT_EQ(copy.tasks.size(), entry.tasks.size());
        for (size_t i = 0; i < entry.tasks.size(); ++i) {
            EXPECT_EQ(copy.tasks[i].item, entry.tasks[i].item);
            EXPECT_EQ(copy.tasks[i].counted, entry.tasks[i].counted);
            EXPECT_EQ(copy.tasks[i].count, entry.tasks[i].count);
        }
    }
}

TEST(QuestJournal, OlderFormsLeaveTheMissingFieldsEmpty) {
    // In this form the count, 4, stands before the item's name.
    const Bytes task = Bytes().i32(0).i32(4).str("egg").u8(1);
    Bytes older;
    older.i32(0).i32(2);                                                        // journal version 0, two entries
    // The -2 stands where a list length would and is followed by the real length, 1, and that one
    // task. The entry ends with its title, so quest_name has to come back empty.
    older.str("k0").i32(0).str("p0").i32(-2).i32(1).raw(task.data).wstr(u"T0"); // entry v0, list escape
    // Here the length 0 is written directly, with no escape. The entry adds the quest name after
    // the title but still has no location.
    older.str("k1").i32(1).str("p1").i32(0).wstr(u"T1").str("q1");              // entry v1
    const QuestJournal read = read_back_journal(older.data);
    // The task put in by read_back_journal had marked the journal unread, so the reader must have
    // cleared the mark for a form that has none.
    EXPECT_FALSE(read.has_unread());
    ASSERT_EQ(keys_of(read), (std::vector<std::string>{"k0", "k1"}));
    const auto& first = read.entries().at("k0");
    EXPECT_EQ(first.person, "p0");
    ASSERT_EQ(first.tasks.size(), 1u);
    EXPECT_EQ(first.tasks[0].item, "egg");
    EXPECT_EQ(first.tasks[0].count, 4);
    EXPECT_EQ(first.title, L"T0");
    EXPECT_EQ(first.quest_name, "");
    EXPECT_EQ(read.entries().at("k1").quest_name, "q1");
    EXPECT_EQ(read.entries().at("k1").location, "");
}
