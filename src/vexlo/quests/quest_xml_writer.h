#pragma once
// Writes a town's quests as quest-file XML, with their texts or without
// them (then the texts are expected in the strings file). A tool for making
// quest files: the game itself never writes them. Nothing is escaped.
#include <ostream>

#include "vexlo/quests/quest.h"

namespace tarvo::vexlo::quests {

// Writes nothing for an empty map.
void write_quests_xml(std::ostream& out, const QuestMap& map, bool with_texts);

// The steps of the writer, each at an indentation of `indent` blanks.
void write_quest_xml(std::ostream& out, const Quest& quest, int indent, bool with_texts);
void write_sub_quest_xml(std::ostream& out, const SubQuest& sub_quest, int indent, bool with_texts);
void write_dialog_xml(std::ostream& out, const QuestDialog& dialog, int indent, bool with_texts);
void write_condition_xml(std::ostream& out, const QuestCondition& condition);

} // namespace tarvo::vexlo::quests
