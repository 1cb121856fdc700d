/*
 * Turns a town's XML document into quests by walking the element tree from the quest down through
 * sub-quests, dialogs, questions and answers to conditions and actions. Quests, sub-quests,
 * conditions and actions take their element's name as their own name or keyword. Children hold
 * plain pointers to their quest, sub-quest or question, so that object is created on the heap
 * before they are read. Each finished quest takes over the progress of its namesake and then
 * replaces it in the map.
 */
#include "vexlo/quests/quest_reader.h"

#include "tarvo/code_page.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/xml/xml_node_reader.h"

namespace tarvo::vexlo::quests {
namespace {

// An absent attribute reads as empty.
std::wstring wide_attribute(const xml::Node& node, const std::string& name) {
    const xml::Attribute* attribute = node.attribute(name);
    return attribute ? std::wstring(attribute->value()) : std::wstring();
}

std::string narrow_attribute(const xml::Node& node, const std::string& name) {
    return to_narrow_string(wide_attribute(node, name));
}

// Appends one record per child element of `node`.
template <class Add>
void read_conditions(const xml::Node& node, Add add) {
    for (const xml::NodePtr& child : node.children) {
        QuestCondition condition;
        read_quest_condition(*child, condition);
        add(std::move(condition));
    }
}

} // namespace

void read_quest_condition(const xml::Node& node, QuestCondition& condition) {
    // An element quest_status with name "a" and status "done" becomes that keyword with two
    // attributes.
    condition.keyword = node.name;
    condition.attributes.clear();
    for (const xml::Attribute& attribute : node.attributes)
        condition.attributes[attribute.name()] = to_narrow_string(attribute.value());
}

QuestDialogPhrase read_quest_phrase(const xml::Node& node) {
    return {narrow_attribute(node, "talker"), wide_attribute(node, "text")};
}

std::shared_ptr<QuestDialogAnswer> read_quest_answer(QuestDialogQuestion& question, const xml::Node& node) {
    auto answer = std::make_shared<QuestDialogAnswer>(&question, wide_attribute(node, "text"));
    for (const xml::NodePtr& child : node.children) {
        // Several "active_if" or "actions" elements add up, whereas a later "dialog" replaces the
        // earlier one.
        if (child->name == "active_if")
            read_conditions(*child, [&](QuestCondition c) { answer->add_active_if(std::move(c)); });
        else if (child->name == "dialog")
            answer->set_dialog(read_quest_dialog(question.sub_quest(), *child));
        else if (child->name == "actions")
            read_conditions(*child, [&](QuestCondition c) { answer->add_action(std::move(c)); });
    }
    return answer;
}

std::shared_ptr<QuestDialogQuestion> read_quest_question(SubQuest* owner, const xml::Node& node) {
    // The spoken line comes from the question element's own attributes, not from a child element.
    auto question = std::make_shared<QuestDialogQuestion>(owner, read_quest_phrase(node));
    for (const xml::NodePtr& child : node.children)
        if (child->name == "answer")
            question->add_answer(read_quest_answer(*question, *child));
    return question;
}

std::shared_ptr<QuestDialog> read_quest_dialog(SubQuest* owner, const xml::Node& node) {
    auto dialog = std::make_shared<QuestDialog>();
    // Phrases and questions go into one list, so their order in the file is the order of the
    // dialog.
    for (const xml::NodePtr& child : node.children) {
        if (child->name == "phrase")
            dialog->add_phrase(read_quest_phrase(*child));
        else if (child->name == "question")
            dialog->add_question(read_quest_question(owner, *child));
    }
    return dialog;
}

std::shared_ptr<SubQuest> read_sub_quest(Quest& quest, const xml::Node& node) {
    auto sub_quest = std::make_shared<SubQuest>(&quest, node.name);
    sub_quest->set_holder(narrow_attribute(node, "holder"));
    sub_quest->set_header(wide_attribute(node, "header"));
    for (const xml::NodePtr& child : node.children) {
        if (child->name == "dialog")
            sub_quest->set_dialog(read_quest_dialog(sub_quest.get(), *child));
        else if (child->name == "actions")
            read_conditions(*child, [&](QuestCondition c) { sub_quest->add_action(std::move(c)); });
    }
    return sub_quest;
}

std::shared_ptr<Quest> read_quest(QuestMap& map, const xml::Node& node) {
    auto quest = std::make_shared<Quest>(&map, node.name);
    quest->set_header(wide_attribute(node, "header"));
    // Sub-quests are filed by name, so of two with the same name the later one stays.
    for (const xml::NodePtr& child : node.children) {
        if (child->name == "enable_condition")
            read_conditions(*child, [&](QuestCondition c) { quest->add_enable_condition(std::move(c)); });
        else if (child->name == "sub_quests")
            for (const xml::NodePtr& sub_quest : child->children)
                quest->add_sub_quest(read_sub_quest(*quest, *sub_quest));
    }
    // Appending a name drops its earlier copy, so the names a, b, a end up as b, a. The pending
    // list starts equal to this one and may later be replaced by take_state.
    for (const std::string& name : properties::split_semicolon_list(narrow_attribute(node, "enabled_sub_quests")))
        quest->add_enabled_sub_quest(name);
    return quest;
}

void read_quests_xml(QuestMap& map, const std::string& file_name) {
    xml::XmlNodeReader document;
    if (!document.load(file_name))
        return;
    const xml::NodePtr root = xml::find_node(document, "quests");
    if (!root)
        return;
    for (const xml::NodePtr& node : root->children) {
        std::shared_ptr<Quest> quest = read_quest(map, *node);
        // Progress has to be taken before put_quest, which drops the map's hold on the older
        // quest. If the file names a quest twice, the second takes over from the first. Quests the
        // file does not name stay in the map.
        if (const Quest* older = find_quest(map, quest->name()))
            quest->take_state(*older);
        put_quest(map, std::move(quest));
    }
}

} // namespace tarvo::vexlo::quests
