#pragma once
// Reads a town's quest file into its quests. Over a map that already holds
// quests (a loaded game) each quest of the file takes over the progress of
// the quest of its name and replaces it; the file decides the structure.
#include <string>

#include "vexlo/quests/quest.h"

namespace tarvo::vexlo::xml {
struct Node;
}

namespace tarvo::vexlo::quests {

// Leaves the map as it was for an empty name, a file that cannot be read or
// a document without a root element "quests". Reports nothing.
void read_quests_xml(QuestMap& map, const std::string& file_name);

// The steps of the reader, one per element kind.
std::shared_ptr<Quest> read_quest(QuestMap& map, const xml::Node& node);
std::shared_ptr<SubQuest> read_sub_quest(Quest& quest, const xml::Node& node);
std::shared_ptr<QuestDialog> read_quest_dialog(SubQuest* owner, const xml::Node& node);
std::shared_ptr<QuestDialogQuestion> read_quest_question(SubQuest* owner, const xml::Node& node);
std::shared_ptr<QuestDialogAnswer> read_quest_answer(QuestDialogQuestion& question, const xml::Node& node);
// The talker and text of a phrase or question.
QuestDialogPhrase read_quest_phrase(const xml::Node& node);
// Keyword and attributes of a condition or action element; `condition`'s attributes are replaced.
void read_quest_condition(const xml::Node& node, QuestCondition& condition);

} // namespace tarvo::vexlo::quests
