#pragma once
// The texts players read in quests live in the language's strings file under
// key paths built from the quest tree:
//   P/quests/q                                  "header" of quest q
//   P/quests/q/sub_quests/s                     "header" of sub-quest s
//   .../sub_quests/s/dialog                     D, the sub-quest's dialog
//   D/phrase_i                                  "text" of the phrase at entry i (from 1, all entries counted)
//   D/question                                  "text" of any question of D
//   D/question/answer_j                         "text" of answer j; also the D of its nested dialog
#include <string>

#include "vexlo/quests/quest.h"

namespace tarvo::vexlo::quests {

// Overrides every text whose key the strings file has; false (nothing
// changed) when the file cannot be loaded.
bool load_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map);
// Writes every text, empty ones too, under the prefix of the strings file
// (made when missing), replacing what the prefix held; whether it saved.
bool export_quest_texts(const std::string& file_name, const std::string& prefix, QuestMap& map);

} // namespace tarvo::vexlo::quests
