// Plain stand-in bodies until the quest journal is built.
#include "verdel/progress/quest_journal.h"

namespace tarvo::verdel {

void write_quest_journal(io::OStream&, const QuestJournal&) {}
void read_quest_journal(io::IStream&, QuestJournal&) {}

} // namespace tarvo::verdel
