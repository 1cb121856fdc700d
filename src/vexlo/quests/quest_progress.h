#pragma once
// Moving the quests of a town forward: opening those whose conditions hold
// and telling whether any is left to finish.
#include "vexlo/quests/quest.h"

namespace tarvo::vexlo::quests {

// Tries to open every quest, in name order.
void open_available_quests(QuestMap& map, QuestsEvents& events);
// False while a quest other than "open_all_locations" is not done and has
// sub-quests to enable.
bool quests_all_done(const QuestMap& map);

} // namespace tarvo::vexlo::quests
