// Reading a town's quest file into its quests.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/quests/quest_progress.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/recording_events.h"

using namespace tarvo::vexlo::quests;
using test::record;
using test::RecordingEvents;
using Names = std::vector<std::string>;

namespace {

const std::string fixture = std::string(VERDEL_TEST_DATA_DIR) + "/quests/town_quests.xml";

TEST(QuestReader, FixtureGivesEveryElementItsPlace) {
    QuestMap map;
    // The map starts out empty, so what it holds afterwards comes from the fixture alone.
    read_quests_xml(map, fixture);
    ASSERT_EQ(map.size(), 2u);
    const Quest& alpha = *find_quest(map, "alpha");
    // Compares addresses: the quest must point back at the very map it was read into.
    EXPECT_EQ(alpha.owner(), &map);
    EXPECT_EQ(alpha.header(), L"Alpha quest");
    EXPECT_FALSE(alpha.is_opened());
    EXPECT_EQ(alpha.status(), 0);
    // Both condition blocks add up; attribute values become ANSI text.
    EXPECT_EQ(alpha.enable_conditions(),
              (QuestConditions{record("quest_status", {{"name", "beta"}, {"status", "done"}}),
                               record("have_items", {{"count", "3"}, {"name", "\xC0pple"}}),
                               record("day", {{"number", "2"}})}));
    EXPECT_EQ(alpha.enabled_sub_quests(), (Names{"first", "second"}));
    // Opening a quest is what uses up its pending list. Alpha has not opened, so its pending names
    // still equal its enabled ones.
    EXPECT_EQ(alpha.pending_sub_quests(), alpha.enabled_sub_quests());

    // Both sub-quest blocks add up; a later "second" replaces the earlier one.
    ASSERT_EQ(alpha.sub_quests().size(), 3u);
    // The replaced "second" counts once, so first, second and third make up the size of 3.
    EXPECT_EQ(alpha.find_sub_quest("second")->holder(), "dora");
    EXPECT_EQ(alpha.find_sub_quest("third")->holder(), "carl");
    const SubQuest& first = *alpha.find_sub_quest("first");
    EXPECT_EQ(first.quest(), &alpha);
    // The hex escape ends before the n, which is no hex digit, so this is the single byte C0
    // followed by "nna".
    EXPECT_EQ(first.holder(), "\xC0nna");
    EXPECT_EQ(first.header(), L"First step");
    EXPECT_EQ(first.actions(), (QuestConditions{record("set_quest_status", {{"status", "done"}})}));

    // The second dialog element holds; unknown children are skipped.
    const QuestDialog& dialog = *first.dialog();
    // Phrases and questions share one index, so the phrase sits at 0 and the question at 1.
    ASSERT_EQ(dialog.size(), 2u);
    EXPECT_EQ(dialog.phrase(0)->talker, "anna");
    EXPECT_EQ(dialog.phrase(0)->text, L"Hello");
    const QuestDialogQuestion& question = *dialog.question(1);
    EXPECT_EQ(question.sub_quest(), &first);
    EXPECT_EQ(question.phrase().text, L"Help me?");
    ASSERT_EQ(question.answer_count(), 2u);
    const QuestDialogAnswer& yes = *question.answer(0);
    EXPECT_EQ(yes.question(), &question);
    EXPECT_EQ(yes.text(), L"Yes");
    EXPECT_EQ(yes.active_if(), (QuestConditions{record("have_money", {{"sum", "10"}})}));
    EXPECT_EQ(yes.actions(), (QuestConditions{record("enable_sub_quest", {{"name", "second"}}),
                                              record("set_money", {{"sum", "-10"}})}));
    // The nested dialog's questions belong to the outermost sub-quest.
    ASSERT_EQ(yes.dialog()->size(), 2u);
    EXPECT_EQ(yes.dialog()->phrase(0)->text, L"Thanks");
    EXPECT_EQ(yes.dialog()->question(1)->sub_quest(), &first);
    EXPECT_EQ(yes.dialog()->question(1)->answer(0)->text(), L"Quite");
    const QuestDialogAnswer& no = *question.answer(1);
    EXPECT_EQ(no.text(), L"No");
    // An answer that leads nowhere has a null dialog rather than an empty one, so code that
    // follows answers must test the pointer first.
    EXPECT_EQ(no.dialog(), nullptr);
    EXPECT_TRUE(no.actions().empty() && no.active_if().empty());
}

TEST(QuestReader, GrammarCases) {
    struct Case {
        const char* label;
        std::optional<std::string> xml; // none: no file at all
        std::function<void(const QuestMap&)> check;
    };
    // Input that yields no quests must neither add to the map nor touch the quest already there.
    const auto unchanged = [](const QuestMap& map) {
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(find_quest(map, "kept")->header(), L"before");
    };
    const Case cases[] = {
        {"root is not quests", "<town><q header=\"x\"/></town>", unchanged},
        {"quests below another root", "<root><quests><q/></quests></root>", unchanged},
        {"no file", std::nullopt, unchanged},
        {"quest without children", "<quests><q/></quests>",
         [](const QuestMap& map) {
             ASSERT_EQ(map.size(), 2u);
             Quest& q = *find_quest(map, "q");
             EXPECT_TRUE(q.enable_conditions().empty() && q.sub_quests().empty() && q.enabled_sub_quests().empty());
             EXPECT_EQ(q.header(), L"");
             // With no conditions to check and no sub-quests to enable, opening makes a single
             // call. A "check" or "enabled" line would show up as an extra entry.
             RecordingEvents events;
             q.try_open(events);
             EXPECT_EQ(events.calls, Names{"opened q"});
         }},
        {"a quest of the same name is replaced", "<quests><kept header=\"after\"/></quests>",
         [](const QuestMap& map) {
             // Quests are keyed by name, so reading "kept" again leaves the count at 1.
             ASSERT_EQ(map.size(), 1u);
             EXPECT_EQ(find_quest(map, "kept")->header(), L"after");
         }},
        {"element text is not used, missing attributes read empty",
         "<quests><q>words<sub_quests><s>more<dialog><phrase/></dialog></s></sub_quests></q></quests>",
         [](const QuestMap& map) {
             const SubQuest& s = *find_quest(map, "q")->find_sub_quest("s");
             EXPECT_EQ(s.holder(), "");
             EXPECT_EQ(s.dialog()->phrase(0)->talker, "");
             EXPECT_EQ(s.dialog()->phrase(0)->text, L"");
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case ensures that the case without XML finds no q.xml left by an
        // earlier one.
        TempDir dir;
        const std::string path = dir / "q.xml";
        if (c.xml)
            write_raw(path, *c.xml);
        QuestMap map;
        auto kept = std::make_shared<Quest>(&map, "kept");
        kept->set_header(L"before");
        put_quest(map, kept);
        read_quests_xml(map, path);
        SCOPED_TRACE(c.label);
        // A failed ASSERT inside check returns from that lambda only, so the loop still runs the
        // remaining cases.
        c.check(map);
    }
    QuestMap map;
    // An empty path counts as having no file: nothing is thrown and no quest appears.
    read_quests_xml(map, "");
    EXPECT_TRUE(map.empty());
}

TEST(QuestReader, EnabledSubQuestsSplitAtSemicolons) {
    struct Case {
        const char* list;
        Names names;
    };
    // Blanks are dropped after a semicolon but kept at the start of the list and before a
    // semicolon, so "a ;\tb" gives "a " and "b". An empty piece between two semicolons counts as a
    // name, while an empty or blank tail does not. A repeated name keeps only its last place: in
    // "a;b;a" the second "a" removes the first, which leaves b, a.
    const Case cases[] = {
        {"a;  b;", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {" a;b", {" a", "b"}},
        {"a ;\tb", {"a ", "b"}},
        {"a;b;a", {"b", "a"}},
        {"a;  ", {"a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The list goes into the attribute as it stands, so a case must not contain a double
        // quote, an ampersand or a less-than sign.
        write_raw(dir / "q.xml", std::string("<quests><q enabled_sub_quests=\"") + c.list + "\"/></quests>");
        QuestMap map;
        read_quests_xml(map, dir / "q.xml");
        ASSERT_NE(find_quest(map, "q"), nullptr) << c.list;
        EXPECT_EQ(find_quest(map, "q")->enabled_sub_quests(), c.names) << c.list;
        EXPECT_EQ(find_quest(map, "q")->pending_sub_quests(), c.names) << c.list;
    }
}

} // namespace
