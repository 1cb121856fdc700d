/*
 * Prints a quest tree as indented XML through nested calls, each level passing a deeper
 * indentation to the next. Dialog entries go through a visitor, and answers call back into the
 * dialog writer for their nested dialogs. The condition and dialog writers stop right after their
 * last tag and leave the line break to the caller, while the quest and sub-quest writers end their
 * own lines. A change to either habit shifts line breaks throughout the output.
 */
#include "vexlo/quests/quest_xml_writer.h"

#include <string_view>

#include "tarvo/code_page.h"

namespace tarvo::vexlo::quests {
namespace {

std::ostream& indent(std::ostream& out, int blanks) {
    for (int i = 0; i < blanks; ++i)
        out.put(' ');
    return out;
}

// A blank, then name="value".
std::ostream& attribute(std::ostream& out, std::string_view name, std::string_view value) {
    return out << ' ' << name << "=\"" << value << '"';
}

// Texts are wide in memory, but the stream takes narrow characters.
std::ostream& text_attribute(std::ostream& out, std::string_view name, const std::wstring& text) {
    return attribute(out, name, to_narrow_string(text));
}

// One condition per line, each `blanks` deep.
void write_condition_lines(std::ostream& out, const QuestConditions& conditions, int blanks) {
    for (const QuestCondition& condition : conditions) {
        indent(out, blanks);
        write_condition_xml(out, condition);
        out << std::endl;
    }
}

// A talker="..." line and, with texts, a text="..." line, each `blanks` deep.
void write_phrase_lines(std::ostream& out, const QuestDialogPhrase& phrase, int blanks, bool with_texts) {
    // These lines are attributes inside a tag the caller has opened and must still close, with
    // "/>" for a phrase or ">" for a question.
    indent(out, blanks) << "talker=\"" << phrase.talker << '"' << std::endl;
    if (with_texts)
        indent(out, blanks) << "text=\"" << to_narrow_string(phrase.text) << '"' << std::endl;
}

// Prints the dialog entry it is called with. indent_ is the depth of the entry's own tag and
// everything inside is counted from it: with 4, answers stand at 6, their blocks and nested
// dialogs at 8 and the conditions in a block at 10. Both event methods leave their last line open
// for write_dialog_xml to end.
class DialogFlusher : public QuestDialogEvents {
public:
    DialogFlusher(std::ostream& out, int indent, bool with_texts)
        : out_(out), indent_(indent), with_texts_(with_texts) {}

    void on_phrase(const QuestDialogPhrase& phrase) override {
        indent(out_, indent_) << "<phrase" << std::endl;
        write_phrase_lines(out_, phrase, indent_ + 2, with_texts_);
        indent(out_, indent_) << "/>";
    }

    void on_question(const QuestDialogQuestion& question) override {
        indent(out_, indent_) << "<question" << std::endl;
        write_phrase_lines(out_, question.phrase(), indent_ + 2, with_texts_);
        indent(out_, indent_) << '>' << std::endl;
        for (size_t i = 0; i < question.answer_count(); ++i)
            write_answer(*question.answer(i));
        indent(out_, indent_) << "</question>";
    }

private:
    void write_answer(const QuestDialogAnswer& answer) {
        indent(out_, indent_ + 2) << "<answer";
        if (with_texts_)
            text_attribute(out_, "text", answer.text());
        // An answer with nothing inside closes its own tag, and the return keeps the separate
        // closing tag from being written as well.
        if (answer.active_if().empty() && !answer.dialog() && answer.actions().empty()) {
            out_ << " />" << std::endl;
            return;
        }
        // The line stays open here because each part below starts with its own line break; a part
        // that is left out therefore leaves no blank line.
        out_ << '>';
        if (!answer.active_if().empty())
            write_block("active_if", answer.active_if());
        if (answer.dialog()) {
            out_ << std::endl;
            write_dialog_xml(out_, *answer.dialog(), indent_ + 4, with_texts_);
        }
        if (!answer.actions().empty())
            write_block("actions", answer.actions());
        // Ends the line left open by the last part. At least one part was written, since an empty
        // answer has already returned.
        out_ << std::endl;
        indent(out_, indent_ + 2) << "</answer>" << std::endl;
    }

    // Serves both active_if and actions, which are lists of the same form. The break comes first
    // and the closing tag's line stays open, so blocks can follow one another.
    void write_block(std::string_view name, const QuestConditions& conditions) {
        out_ << std::endl;
        indent(out_, indent_ + 4) << '<' << name << '>' << std::endl;
        write_condition_lines(out_, conditions, indent_ + 6);
        indent(out_, indent_ + 4) << "</" << name << '>';
    }

    std::ostream& out_;
    int indent_;
    bool with_texts_;
};

// The separator goes only between names: a and b give "a; b", one name stands alone and an empty
// list gives an empty string.
std::string joined_names(const std::vector<std::string>& names) {
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            joined += "; ";
        joined += names[i];
    }
    return joined;
}

} // namespace

// The keyword itself becomes the tag name: keyword k with attribute n of value 1 gives <k n="1"
// />. Actions are written the same way.
void write_condition_xml(std::ostream& out, const QuestCondition& condition) {
    out << '<' << condition.keyword;
    for (const auto& [name, value] : condition.attributes)
        attribute(out, name, value);
    out << " />";
}

void write_dialog_xml(std::ostream& out, const QuestDialog& dialog, int blanks, bool with_texts) {
    indent(out, blanks) << "<dialog>" << std::endl;
    // One flusher serves all entries of this dialog. A nested dialog gets another from its own
    // call, so the depth kept here never has to be restored.
    DialogFlusher flusher(out, blanks + 2, with_texts);
    for (size_t i = 0; i < dialog.size(); ++i) {
        dialog.visit(flusher, i);
        out << std::endl;
    }
    indent(out, blanks) << "</dialog>";
}

// The sub-quest's name is its tag name, so it has to be usable as one. At 6 blanks the dialog and
// the actions tag stand at 8 and the single actions at 10.
void write_sub_quest_xml(std::ostream& out, const SubQuest& sub_quest, int blanks, bool with_texts) {
    out << std::endl;
    indent(out, blanks) << "<!-- " << sub_quest.name() << " -->" << std::endl;
    indent(out, blanks) << '<' << sub_quest.name();
    attribute(out, "holder", sub_quest.holder());
    if (with_texts)
        text_attribute(out, "header", sub_quest.header());
    out << '>' << std::endl;
    if (sub_quest.dialog())
        write_dialog_xml(out, *sub_quest.dialog(), blanks + 2, with_texts);
    // After a dialog this ends the line of its closing tag; without one it leaves a blank line.
    out << std::endl;
    // Written even when there are no actions, unlike the actions of an answer.
    indent(out, blanks + 2) << "<actions>" << std::endl;
    write_condition_lines(out, sub_quest.actions(), blanks + 4);
    indent(out, blanks + 2) << "</actions>" << std::endl;
    indent(out, blanks) << "</" << sub_quest.name() << '>' << std::endl;
}

// Called with 2 blanks for a whole map, which puts the condition and sub-quest lists at 4 and each
// sub-quest at 6. The enabled_sub_quests attribute is written even when no name is in it.
void write_quest_xml(std::ostream& out, const Quest& quest, int blanks, bool with_texts) {
    indent(out, blanks) << "<!-- //////////////////// " << quest.name() << " //////////////////// -->" << std::endl;
    indent(out, blanks) << '<' << quest.name();
    if (with_texts)
        text_attribute(out, "header", quest.header());
    attribute(out, "enabled_sub_quests", joined_names(quest.enabled_sub_quests()));
    out << '>' << std::endl << std::endl;
    indent(out, blanks + 2) << "<enable_condition>" << std::endl;
    write_condition_lines(out, quest.enable_conditions(), blanks + 4);
    indent(out, blanks + 2) << "</enable_condition>" << std::endl << std::endl;
    indent(out, blanks + 2) << "<sub_quests>" << std::endl;
    for (const auto& [name, sub_quest] : quest.sub_quests())
        write_sub_quest_xml(out, *sub_quest, blanks + 4, with_texts);
    out << std::endl;
    indent(out, blanks + 2) << "</sub_quests>" << std::endl;
    // The closing tag stands two blanks deep whatever the quest's indentation.
    out << std::endl << "  </" << quest.name() << '>' << std::endl << std::endl;
}

void write_quests_xml(std::ostream& out, const QuestMap& map, bool with_texts) {
    if (map.empty())
        return;
    out << "<quests>" << std::endl << std::endl;
    for (const auto& [name, quest] : map)
        write_quest_xml(out, *quest, 2, with_texts);
    out << std::endl << "</quests>";
}

} // namespace tarvo::vexlo::quests
