#pragma once
// The quest journal: the quests' entries and whether something is unread.
namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class QuestJournal {
public:
    void set_unread(bool unread) { unread_ = unread; }
    bool is_unread() const { return unread_; }

    friend void write_quest_journal(io::OStream& out, const QuestJournal& journal);
    friend void read_quest_journal(io::IStream& in, QuestJournal& journal);

private:
    bool unread_ = false;
};

void write_quest_journal(io::OStream& out, const QuestJournal& journal);
void read_quest_journal(io::IStream& in, QuestJournal& journal);

} // namespace tarvo::verdel
