#pragma once
// The saved form of a town's quests on an object stream. Dialog texts are not
// saved: a loaded town takes them from the strings file again.
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/quests/quest.h"

namespace tarvo::vexlo::quests {

// Dialogs nested deeper than this fail the read: a damaged save could
// otherwise nest them without end.
constexpr int max_saved_dialog_depth = 64;

io::OStream& write_quest_states(io::OStream& stream, const QuestMap& map);
// Empties the map and fills it from the stream, logging each quest read.
// Stream failures are the stream's; the map then holds the quests read so far.
io::IStream& read_quest_states(io::IStream& stream, QuestMap& map);

io::OStream& write_quest_state(io::OStream& stream, const Quest& quest);
io::IStream& read_quest_state(io::IStream& stream, Quest& quest);
io::OStream& write_sub_quest_state(io::OStream& stream, const SubQuest& sub_quest);
io::IStream& read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest);

} // namespace tarvo::vexlo::quests
