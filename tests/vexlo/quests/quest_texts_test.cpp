// Quest texts from and into the strings file, and the quest-file writer.
#include <gtest/gtest.h>

#include <sstream>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/quests/quest_reader.h"
#include "vexlo/quests/quest_texts.h"
#include "vexlo/quests/quest_xml_writer.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/quests/recording_events.h"

using namespace tarvo::vexlo::quests;
using test::record;

namespace {

const std::string quest_data_dir = std::string(VERDEL_TEST_DATA_DIR) + "/quests/";
// Without a slash at the end: the loader puts in its own separator, and a second one makes the
// keys match nothing.
const std::string prefix = "root/quests/town";

std::shared_ptr<QuestDialogQuestion> make_question(SubQuest* owner, const std::string& talker,
                                                   const std::wstring& text) {
    return std::make_shared<QuestDialogQuestion>(owner, QuestDialogPhrase{talker, text});
}

// The question keeps its own share of the answer, so callers may ignore the result or use it to
// add a dialog, actions or conditions.
std::shared_ptr<QuestDialogAnswer> add_answer(QuestDialogQuestion& question, const std::wstring& text) {
    auto answer = std::make_shared<QuestDialogAnswer>(&question, text);
    question.add_answer(answer);
    return answer;
}

// Quest "q", sub-quest "s" with the dialog phrase, question, phrase, question;
// the first question's first answer leads into a dialog of one phrase. Every
// text starts as "file".
struct KeyTown {
    QuestMap map;
    // These plain pointers own nothing. They stay valid as long as the map keeps quest "q" and its
    // tree.
    Quest* q;
    SubQuest* s;
    QuestDialog* dialog;
    QuestDialog* nested;

    KeyTown() {
        auto quest = std::make_shared<Quest>(&map, "q");
        quest->set_header(L"file");
        auto sub = std::make_shared<SubQuest>(quest.get(), "s");
        sub->set_header(L"file");
        auto d = std::make_shared<QuestDialog>();
        // The order of the add calls fixes the indexes the tests use: phrases at 0 and 2,
        // questions at 1 and 3.
        d->add_phrase({"p", L"file"});
        auto first = make_question(sub.get(), "k", L"file");
        auto nested_dialog = std::make_shared<QuestDialog>();
        nested_dialog->add_phrase({"n", L"file"});
        add_answer(*first, L"file")->set_dialog(nested_dialog);
        add_answer(*first, L"file");
        d->add_question(first);
        d->add_phrase({"p", L"file"});
        // This question has the same talker and text as the first but no answers, so the two
        // differ only in place until a test changes them.
        d->add_question(make_question(sub.get(), "k", L"file"));
        sub->set_dialog(d);
        quest->add_sub_quest(sub);
        put_quest(map, quest);
        auto other = std::make_shared<Quest>(&map, "r");
        other->set_header(L"file");
        put_quest(map, other);
        q = quest.get();
        s = sub.get();
        dialog = d.get();
        nested = nested_dialog.get();
    }
};

TEST(QuestTexts, KeysFollowTheTreeAndMissingOnesKeepTheText) {
    KeyTown town;
    // Since each text begins as "file", a changed value must have come from the strings file, and
    // one still reading "file" had no key there.
    ASSERT_TRUE(load_quest_texts(quest_data_dir + "strings.xml", prefix, town.map));
    EXPECT_EQ(town.q->header(), L"Quest title");
    EXPECT_EQ(town.s->header(), L"Step \x0410");
    EXPECT_EQ(town.dialog->phrase(0)->text, L"One");
    EXPECT_EQ(town.dialog->phrase(2)->text, L"Three");
    // Both questions of the dialog read the one key.
    EXPECT_EQ(town.dialog->question(1)->phrase().text, L"Asked");
    EXPECT_EQ(town.dialog->question(3)->phrase().text, L"Asked");
    EXPECT_EQ(town.dialog->question(1)->answer(0)->text(), L"First answer");
    EXPECT_EQ(town.nested->phrase(0)->text, L"Nested");
    // answer_2 has no "text"; quest "r" has no node.
    EXPECT_EQ(town.dialog->question(1)->answer(1)->text(), L"file");
    EXPECT_EQ(find_quest(town.map, "r")->header(), L"file");
    // Only texts are taken from the strings file; talkers stay as they were built.
    EXPECT_EQ(town.dialog->phrase(0)->talker, "p");
}

TEST(QuestTexts, AnUnreadableFileOrAMissingPrefixChangesNothing) {
    // The result tells whether the file could be read, not whether a text was found. A prefix that
    // matches no node still gives true and leaves the town untouched.
    for (const auto& [file, prefix_used, loaded] :
         {std::tuple{quest_data_dir + "no_such_strings.xml", prefix, false},
          std::tuple{quest_data_dir + "strings.xml", std::string("root/quests/elsewhere"), true},
          std::tuple{quest_data_dir + "strings.xml", prefix + "/", true}}) {
        // Built anew for each case, so one load cannot hide the effect of another.
        KeyTown town;
        EXPECT_EQ(load_quest_texts(file, prefix_used, town.map), loaded) << prefix_used;
        EXPECT_EQ(town.q->header(), L"file") << prefix_used;
        EXPECT_EQ(town.dialog->phrase(0)->text, L"file") << prefix_used;
    }
}

// Gives every text of the town its own value.
void number_texts(KeyTown& town) {
    town.q->set_header(L"quest \x0416");
    // Empty on purpose: after a round trip, an empty text must be told apart from a missing key,
    // which would leave "file" in place.
    town.s->set_header(L"");
    // The phrase is reached by pointer, so this changes the town's own text and not a copy.
    town.dialog->phrase(0)->text = L"one";
    town.dialog->question(1)->phrase().text = L"asked";
    town.dialog->question(1)->answer(0)->set_text(L"first");
    town.dialog->question(1)->answer(1)->set_text(L"second");
    town.nested->phrase(0)->text = L"nested";
    town.dialog->phrase(2)->text = L"three";
    // Differs from the first question's text although both share one key, so the loading test can
    // see which of the two was written.
    town.dialog->question(3)->phrase().text = L"asked again";
    find_quest(town.map, "r")->set_header(L"other");
}

TEST(QuestTexts, ExportedTextsLoadBack) {
    TempDir dir;
    const std::string strings = dir / "strings.xml";
    // Export rewrites the file it is given, so it works on a copy and the fixture stays as it is
    // for the other tests.
    write_raw(strings, read_raw(quest_data_dir + "strings.xml"));
    KeyTown exported;
    number_texts(exported);
    ASSERT_TRUE(export_quest_texts(strings, prefix, exported.map));

    // A second town, with its texts back at "file", shows that the values really travel through
    // the file and not through shared objects.
    KeyTown loaded;
    ASSERT_TRUE(load_quest_texts(strings, prefix, loaded.map));
    EXPECT_EQ(loaded.q->header(), L"quest \x0416");
    // The empty header was written as an empty attribute. Had the export skipped it, this would
    // still read "file".
    EXPECT_EQ(loaded.s->header(), L"");
    EXPECT_EQ(loaded.dialog->phrase(0)->text, L"one");
    EXPECT_EQ(loaded.dialog->question(1)->answer(0)->text(), L"first");
    EXPECT_EQ(loaded.dialog->question(1)->answer(1)->text(), L"second");
    EXPECT_EQ(loaded.nested->phrase(0)->text, L"nested");
    EXPECT_EQ(loaded.dialog->phrase(2)->text, L"three");
    // One key for both questions: the first one written keeps it.
    EXPECT_EQ(loaded.dialog->question(3)->phrase().text, L"asked");
    EXPECT_EQ(find_quest(loaded.map, "r")->header(), L"other");

    // What lay under the prefix is gone; the rest of the file stays.
    tarvo::vexlo::xml::XmlNodeReader document(strings);
    std::wstring value;
    // The dialog has two phrases, yet the export writes no phrase_2 for them, so finding this key
    // would mean that old content had survived.
    EXPECT_FALSE(
        tarvo::vexlo::xml::get_attribute(document, prefix + "/quests/q/sub_quests/s/dialog/phrase_2", "text", value));
    EXPECT_TRUE(tarvo::vexlo::xml::get_attribute(document, "root/menu", "title", value));
    EXPECT_EQ(value, L"Menu");
}

TEST(QuestTexts, ExportMakesAMissingFileAndAnEmptyPrefixNeedsNoSlash) {
    TempDir dir;
    // The new temporary folder has no "lang" inside it, so the export must create the folder as
    // well as the file.
    const std::string strings = dir / "lang/strings.xml";
    KeyTown exported;
    number_texts(exported);
    ASSERT_TRUE(export_quest_texts(strings, "", exported.map));
    tarvo::vexlo::xml::XmlNodeReader document(strings);
    std::wstring value;
    // With an empty prefix the keys begin at "quests", with no slash in front.
    EXPECT_TRUE(tarvo::vexlo::xml::get_attribute(document, "quests/r", "header", value));
    EXPECT_EQ(value, L"other");
    KeyTown loaded;
    ASSERT_TRUE(load_quest_texts(strings, "", loaded.map));
    EXPECT_EQ(loaded.nested->phrase(0)->text, L"nested");
}

// The golden file's town: quest "q" with an unescaped header, a condition,
// sub-quests "a" (a dialog whose question has a plain answer, one with
// actions only and one with everything) and "b" (nothing); quest "r" empty.
QuestMap writer_town() {
    QuestMap map;
    auto q = std::make_shared<Quest>(&map, "q");
    // Holds a quote, an ampersand and angle brackets, so the golden file pins down exactly how
    // such characters are written.
    q->set_header(L"Say \"hi\" & <go>");
    q->add_enabled_sub_quest("a");
    q->add_enabled_sub_quest("b");
    q->add_enable_condition(record("day", {{"n", "2"}, {"a", "x"}}));
    auto a = std::make_shared<SubQuest>(q.get(), "a");
    a->set_holder("h");
    a->set_header(L"\x0410");
    a->add_action(record("set_money", {{"sum", "5"}}));
    auto dialog = std::make_shared<QuestDialog>();
    dialog->add_phrase({"p", L"Hi"});
    auto question = make_question(a.get(), "k", L"Well?");
    // The three answers cover the shapes the writer tells apart: no children at all, one block
    // only, and conditions, dialog and actions together.
    add_answer(*question, L"Plain");
    add_answer(*question, L"Act")->add_action(record("give", {{"item", "x"}}));
    auto all = add_answer(*question, L"All");
    all->add_active_if(record("has"));
    auto nested = std::make_shared<QuestDialog>();
    nested->add_phrase({"m", L"Deep"});
    all->set_dialog(nested);
    all->add_action(record("end"));
    dialog->add_question(question);
    a->set_dialog(dialog);
    q->add_sub_quest(a);
    // A sub-quest with no holder, header, dialog or actions, for the barest element the writer can
    // produce.
    q->add_sub_quest(std::make_shared<SubQuest>(q.get(), "b"));
    put_quest(map, q);
    put_quest(map, std::make_shared<Quest>(&map, "r"));
    return map;
}

TEST(QuestXmlWriter, WritesTheGoldenText) {
    const QuestMap map = writer_town();
    std::ostringstream out;
    write_quests_xml(out, map, true);
    EXPECT_EQ(out.str(), read_raw(quest_data_dir + "written_quests.xml"));

    std::ostringstream empty;
    write_quests_xml(empty, QuestMap{}, true);
    // A map without quests produces no output at all, not even an empty root element.
    EXPECT_EQ(empty.str(), "");
}

TEST(QuestXmlWriter, WithoutTextsLeavesOutTextsAndHeaders) {
    const QuestMap map = writer_town();
    const Quest& q = *find_quest(map, "q");
    std::ostringstream out;
    // The arguments 0 and false mean no indent and no texts. Talkers, holders, conditions and
    // actions are still written, since they are not texts, and blocks with nothing in them are
    // left out, which turns the plain answer into a bare element.
    write_sub_quest_xml(out, *q.find_sub_quest("a"), 0, false);
    EXPECT_EQ(out.str(),
              "\n<!-- a -->\n"
              "<a holder=\"h\">\n"
              "  <dialog>\n"
              "    <phrase\n      talker=\"p\"\n    />\n"
              "    <question\n      talker=\"k\"\n    >\n"
              "      <answer />\n"
              "      <answer>\n        <actions>\n          <give item=\"x\" />\n        </actions>\n      </answer>\n"
              "      <answer>\n        <active_if>\n          <has />\n        </active_if>\n"
              "        <dialog>\n          <phrase\n            talker=\"m\"\n          />\n        </dialog>\n"
              "        <actions>\n          <end />\n        </actions>\n      </answer>\n"
              "    </question>\n"
              "  </dialog>\n"
              "  <actions>\n    <set_money sum=\"5\" />\n  </actions>\n"
              "</a>\n");
    std::ostringstream quest_out;
    write_quest_xml(quest_out, q, 2, false);
    // Only the beginning is compared, which is enough to show the indent of 2 and the missing
    // header. The enabled names are joined with a semicolon and a space, and the reader drops that
    // space when it splits the list.
    EXPECT_TRUE(quest_out.str().starts_with("  <!-- //////////////////// q //////////////////// -->\n"
                                            "  <q enabled_sub_quests=\"a; b\">\n\n"
                                            "    <enable_condition>\n"))
        << quest_out.str();
}

TEST(QuestXmlWriter, WrittenFileReadsBackAsTheSameTree) {
    QuestMap map = writer_town();
    // The header with markup characters is swapped for a plain one, so the round trip here
    // concerns the tree and not such characters.
    find_quest(map, "q")->set_header(L"Plain header");
    std::ostringstream out;
    write_quests_xml(out, map, true);
    TempDir dir;
    write_raw(dir / "quests.xml", out.str());
    QuestMap read;
    read_quests_xml(read, dir / "quests.xml");
    std::ostringstream again;
    write_quests_xml(again, read, true);
    // Comparing two written texts checks the whole tree at once, but only as far as the writer
    // puts it out: a field it omits would go unnoticed.
    EXPECT_EQ(again.str(), out.str());
}

} // namespace
