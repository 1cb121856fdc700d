#pragma once
// The quest journal: per quest (keyed "<location>/<quest name>") who gave
// it, its title and its task lines, and whether something changed that the
// player has not opened yet. Saved with the game.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vexlo/quests/quest.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class QuestJournal {
public:
    struct Task {
        std::string item;
        bool counted = false;
        int32_t count = 0;
    };
    struct Entry {
        std::string person;
        std::vector<Task> tasks;
        std::wstring title;
        std::string quest_name;
        std::string location;
    };
    using Entries = std::map<std::string, Entry>;

    // The entry of the key, made empty when missing.
    Entry& entry(const std::string& key) { return entries_[key]; }
    // A new entry without tasks in place of any old one.
    void add_entry(const std::string& key, const std::string& person, const std::wstring& title,
                   const std::string& quest_name, const std::string& location);
    void set_title(const std::string& key, const std::wstring& title) { entry(key).title = title; }
    void add_task(const std::string& key, const std::string& item);
    void add_task_count(const std::string& key, const std::string& item, int32_t count);
    void clear_tasks(const std::string& key);
    void set_person(const std::string& key, const std::string& person);
    void remove_entry(const std::string& key);
    // Removes the first entry (in key order) of the location whose quest is
    // done in the library; at most one per call.
    void remove_done_entry(const vexlo::quests::QuestMap& quests, const std::string& location);

    // An empty journal has nothing to read, whatever was removed from it.
    bool has_unread() const { return unread_ && !entries_.empty(); }
    void set_unread(bool unread) { unread_ = unread; }
    const Entries& entries() const { return entries_; }

    friend void write_quest_journal(io::OStream& out, const QuestJournal& journal);
    friend void read_quest_journal(io::IStream& in, QuestJournal& journal);

private:
    Entries entries_;
    bool unread_ = false;
};

void write_quest_journal(io::OStream& out, const QuestJournal& journal);
void read_quest_journal(io::IStream& in, QuestJournal& journal);

} // namespace tarvo::verdel
