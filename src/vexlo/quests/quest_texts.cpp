#include "vexlo/quests/quest_texts.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "vexlo/xml/xml_node_reader.h"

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
            const Mark quest_path = enter("quests/", quest->name());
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
            path_ += "/dialog";
            walk(*sub_quest.dialog());
        }
        leave(mark);
    }

    // The dialog whose key path is path_.
    void walk(const QuestDialog& dialog) {
        for (size_t i = 0; i < dialog.size(); ++i) {
            if (QuestDialogPhrase* phrase = dialog.phrase(i)) {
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

// Node paths below one node, each mapped to the node that the path lookup
// (first node of each name, no backtracking) reaches, so that a lookup costs
// one hash instead of a walk along siblings.
class NodeIndex {
public:
    explicit NodeIndex(const xml::NodeList& nodes) {
        std::string path;
        add(nodes, path);
    }

    const xml::Node* find(std::string_view path) const {
        if (path.find('\\') != std::string_view::npos) {
            std::string slashed(path);
            std::replace(slashed.begin(), slashed.end(), '\\', '/');
            return find(slashed);
        }
        const auto found = nodes_.find(path);
        return found == nodes_.end() ? nullptr : found->second;
    }

private:
    void add(const xml::NodeList& nodes, std::string& path) {
        const size_t mark = path.size();
        for (const xml::NodePtr& node : nodes) {
            // A path piece never matches an empty name or one holding a separator.
            if (node->name.empty() || node->name.find_first_of("/\\") != std::string::npos)
                continue;
            if (mark > 0)
                path += '/';
            path += node->name;
            // Only the first node of a name is reached.
            if (nodes_.emplace(path, node.get()).second)
                add(node->children, path);
            path.resize(mark);
        }
    }

    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
    };
    std::unordered_map<std::string, const xml::Node*, PathHash, std::equal_to<>> nodes_;
};

std::string full_path(const std::string& prefix, const std::string& path) {
    return prefix.empty() ? path : prefix + "/" + path;
}

} // namespace

bool load_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map) {
    xml::XmlNodeReader document;
    xml::NodePtr prefix_node;
    if (prefix.empty() ? !document.load(file_name) : !xml::read_node_at(file_name, prefix, prefix_node))
        return false;
    if (!prefix.empty() && !prefix_node)
        return true;
    const NodeIndex index(prefix.empty() ? document.nodes() : prefix_node->children);
    walk_quest_texts(map, [&](const std::string& path, const char* attribute_name, std::wstring& text) {
        const xml::Node* node = index.find(path);
        if (const xml::Attribute* attribute = node ? node->attribute(attribute_name) : nullptr)
            text = attribute->value();
    });
    return true;
}

bool export_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map) {
    xml::XmlNodeReader document;
    document.load(file_name);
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
