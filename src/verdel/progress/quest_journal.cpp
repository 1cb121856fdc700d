/*
 * Keeps the journal's entries up to date and stores them in a versioned binary form. Changes made
 * here go through the entry map and raise the unread flag, and most of them create an entry that
 * is missing. Each written record starts with its own version number, and the readers take the
 * fields in the order the writers put them.
 */
#include "verdel/progress/quest_journal.h"

#include "tarvo/io/containers.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t journal_version = 1;
constexpr int32_t entry_version = 2;
constexpr int32_t task_version = 0;
// Compared with Quest::status() to find finished quests.
constexpr int32_t quest_done = 1;

void write_task(io::OStream& out, const QuestJournal::Task& task) {
    out.write_int32(task_version);
    out.write_int32(task.count);
    out.write_string(task.item);
    out.write_bool(task.counted);
}

void read_task(io::IStream& in, QuestJournal::Task& task) {
    int32_t version = 0;
    // Only one layout is known, but the number must still be read or the following fields would be
    // taken from the wrong place.
    in.read_int32(version);
    in.read_int32(task.count);
    in.read_string(task.item);
    in.read_bool(task.counted);
}

void write_entry(io::OStream& out, const QuestJournal::Entry& entry) {
    out.write_int32(entry_version);
    out.write_string(entry.person);
    io::write_container(out, entry.tasks, write_task);
    out.write_wstring(entry.title);
    out.write_string(entry.quest_name);
    out.write_string(entry.location);
}

// Version 0 has neither quest name nor location, version 1 no location.
void read_entry(io::IStream& in, QuestJournal::Entry& entry) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(entry.person);
    io::read_vector(in, entry.tasks, read_task);
    in.read_wstring(entry.title);
    // A version 1 record gives the quest name and leaves the location untouched.
    if (version > 0)
        in.read_string(entry.quest_name);
    if (version > 1)
        in.read_string(entry.location);
}

} // namespace

void QuestJournal::add_entry(const std::string& key, const std::string& person, const std::wstring& title,
                             const std::string& quest_name, const std::string& location) {
    // Assigning a whole Entry also drops the tasks of an old one under this key.
    entries_[key] = Entry{person, {}, title, quest_name, location};
    unread_ = true;
}

void QuestJournal::add_task(const std::string& key, const std::string& item) {
    entry(key).tasks.push_back({item, false, 0});
    unread_ = true;
}

void QuestJournal::add_task_count(const std::string& key, const std::string& item, int32_t count) {
    entry(key).tasks.push_back({item, true, count});
    unread_ = true;
}

void QuestJournal::clear_tasks(const std::string& key) {
    entry(key).tasks.clear();
    unread_ = true;
}

void QuestJournal::set_person(const std::string& key, const std::string& person) {
    entry(key).person = person;
    unread_ = true;
}

void QuestJournal::remove_entry(const std::string& key) {
    // Raised even when the key is not in the map.
    unread_ = true;
    entries_.erase(key);
}

void QuestJournal::remove_done_entry(const vexlo::quests::QuestMap& quests, const std::string& location) {
    for (const auto& [key, entry] : entries_) {
        if (entry.location != location)
            continue;
        const vexlo::quests::Quest* quest = vexlo::quests::find_quest(quests, entry.quest_name);
        // A quest the map does not hold leaves its entry alone.
        if (quest && quest->status() == quest_done) {
            // Rebuilds the key as "<location>/<quest name>", so entries must be stored under that
            // form. The erase invalidates the loop's iterator, which is why the function returns
            // at once.
            remove_entry(entry.location + "/" + entry.quest_name);
            return;
        }
    }
}

void write_quest_journal(io::OStream& out, const QuestJournal& journal) {
    out.write_int32(journal_version);
    io::write_map(out, journal.entries_, io::WriteItem{}, write_entry);
    out.write_bool(journal.unread_);
}

// Version 0 has no unread flag.
void read_quest_journal(io::IStream& in, QuestJournal& journal) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_map(in, journal.entries_, io::ReadItem{}, read_entry);
    // Gives a version 0 journal a definite value, whatever the object held before.
    journal.unread_ = false;
    if (version > 0)
        in.read_bool(journal.unread_);
}

} // namespace tarvo::verdel
