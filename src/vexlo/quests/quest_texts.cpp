/*
 * Moves the player-visible texts of a quest tree between memory and a strings file. One walk
 * builds the key path of each text and hands path, attribute name and a changeable text to a
 * visitor. Loading and exporting differ only in that visitor, so both use the same keys. The path
 * is one shared string, grown on entering a node and cut back on leaving it, so an unmatched enter
 * would spoil the keys that follow.
 */
#include "vexlo/quests/quest_texts.h"

#include <string_view>

#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/xml/xml_path_cursor.h"

namespace tarvo::vexlo::quests {
namespace {

// Walks the texts of a quest tree in key order, calling
// visit(key path below the prefix, attribute name, text).
template <class Visit>
class TextWalker {
public:
    explicit TextWalker(Visit& visit) : visit_(visit) {}

    void walk(QuestMap& map) {
        for (auto& [name, quest] : map) {
            // For a quest q the path becomes "quests/q", and its sub-quest s extends that to
            // "quests/q/sub_quests/s".
            const Mark quest_path = enter("quests/", quest->name());
            // The visitor works on a copy that is stored back whether or not it was changed, so an
            // export leaves the header as it was.
            std::wstring header = quest->header();
            visit_(path_, "header", header);
            quest->set_header(std::move(header));
            for (auto& [sub_name, sub_quest] : quest->sub_quests())
                walk(*sub_quest);
            leave(quest_path);
        }
    }

private:
    using Mark = size_t;

    Mark enter(std::string_view step, std::string_view name) {
        const Mark mark = path_.size();
        path_ += step;
        path_ += name;
        return mark;
    }
    void leave(Mark mark) { path_.resize(mark); }

    void walk(SubQuest& sub_quest) {
        const Mark mark = enter("/sub_quests/", sub_quest.name());
        std::wstring header = sub_quest.header();
        visit_(path_, "header", header);
        sub_quest.set_header(std::move(header));
        if (sub_quest.dialog()) {
            // Needs no mark of its own: the leave below cuts back to the length before
            // "/sub_quests/", which drops this step too.
            path_ += "/dialog";
            walk(*sub_quest.dialog());
        }
        leave(mark);
    }

    // The dialog whose key path is path_.
    void walk(const QuestDialog& dialog) {
        for (size_t i = 0; i < dialog.size(); ++i) {
            if (QuestDialogPhrase* phrase = dialog.phrase(i)) {
                // The number is the entry's place among all entries: phrase, question, phrase
                // gives phrase_1, question, phrase_3.
                const Mark mark = enter("/phrase_", std::to_string(i + 1));
                visit_(path_, "text", phrase->text);
                leave(mark);
            } else if (QuestDialogQuestion* question = dialog.question(i)) {
                const Mark mark = enter("/question", "");
                walk(*question);
                leave(mark);
            }
        }
    }

    void walk(QuestDialogQuestion& question) {
        visit_(path_, "text", question.phrase().text);
        for (size_t j = 0; j < question.answer_count(); ++j) {
            QuestDialogAnswer& answer = *question.answer(j);
            const Mark mark = enter("/answer_", std::to_string(j + 1));
            std::wstring text = answer.text();
            visit_(path_, "text", text);
            answer.set_text(std::move(text));
            // A nested dialog adds no "/dialog" step, so its first phrase lies at
            // ".../answer_2/phrase_1" when it belongs to the second answer.
            if (answer.dialog())
                walk(*answer.dialog());
            leave(mark);
        }
    }

    Visit& visit_;
    std::string path_;
};

template <class Visit>
void walk_quest_texts(QuestMap& map, Visit visit) {
    TextWalker<Visit>(visit).walk(map);
}

// An empty prefix must not leave a leading "/" on the key.
std::string full_path(const std::string& prefix, const std::string& path) {
    return prefix.empty() ? path : prefix + "/" + path;
}

} // namespace

bool load_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map) {
    xml::XmlNodeReader document;
    xml::NodePtr prefix_node;
    if (prefix.empty() ? !document.load(file_name) : !xml::read_node_at(file_name, prefix, prefix_node))
        return false;
    // A file that was read but has no such prefix counts as success, with no text overridden.
    if (!prefix.empty() && !prefix_node)
        return true;
    // The walk asks for the keys in tree order: each lookup goes on from the one before.
    xml::PathCursor cursor(prefix.empty() ? document.nodes() : prefix_node->children);
    walk_quest_texts(map, [&](const std::string& path, const char* attribute_name, std::wstring& text) {
        // A missing node or attribute leaves the text untouched, so the walk stores back what was
        // there.
        const xml::Node* node = cursor.find(path);
        if (const xml::Attribute* attribute = node ? node->attribute(attribute_name) : nullptr)
            text = attribute->value();
    });
    return true;
}

bool export_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map) {
    xml::XmlNodeReader document;
    document.load(file_name);
    // Emptying the node first drops keys of quests or answers that the map no longer has; the walk
    // then fills it again.
    if (const xml::NodePtr node = xml::find_node(document, prefix)) {
        node->attributes.clear();
        node->children.clear();
        node->text.clear();
    }
    walk_quest_texts(map, [&](const std::string& path, const char* attribute_name, std::wstring& text) {
        xml::set_attribute(document, full_path(prefix, path), attribute_name, text);
    });
    return document.save(file_name);
}

} // namespace tarvo::vexlo::quests
