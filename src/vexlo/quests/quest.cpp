/*
 * Files quests in a town's map and sub-quests in their quest's map, both keyed by the name the
 * object itself carries. Lookups rest on key and stored name being equal, so the rename functions
 * change the two together. A quest also keeps two lists of sub-quest names, the full one and the
 * one still waiting, and adding or removing a name touches both.
 */
#include "vexlo/quests/quest.h"

#include <algorithm>

namespace tarvo::vexlo::quests {
namespace {

void remove_all(std::vector<std::string>& names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// Takes the entry of `old_name` out and files it under `new_name`, renamed by `set_name`.
template <class Map, class SetName>
void rename_entry(Map& map, const std::string& old_name, const std::string& new_name, SetName set_name) {
    if (old_name == new_name)
        return;
    // Extracting moves the node itself, so the object stays at its address and plain pointers to
    // it remain valid.
    auto node = map.extract(old_name);
    if (node.empty())
        return;
    set_name(*node.mapped(), new_name);
    // Insert refuses a key that is already present, so an entry under the new name has to go
    // first. Renaming "a" to "b" while "b" exists leaves one "b", the former "a".
    map.erase(new_name);
    node.key() = new_name;
    map.insert(std::move(node));
}

} // namespace

SubQuest* Quest::find_sub_quest(const std::string& name) const {
    const auto found = sub_quests_.find(name);
    return found == sub_quests_.end() ? nullptr : found->second.get();
}

void Quest::add_sub_quest(std::shared_ptr<SubQuest> sub_quest) {
    if (!sub_quest)
        return;
    const std::string name = sub_quest->name();
    sub_quests_[name] = std::move(sub_quest);
}

void Quest::remove_sub_quest(const std::string& name) { sub_quests_.erase(name); }

void Quest::rename_sub_quest(const std::string& old_name, const std::string& new_name) {
    rename_entry(sub_quests_, old_name, new_name, [](SubQuest& s, const std::string& name) { s.name_ = name; });
}

void Quest::add_enabled_sub_quest(const std::string& name) {
    std::string kept = name; // `name` may be one of the copies removed
    remove_enabled_sub_quest(kept);
    enabled_sub_quests_.push_back(kept);
    pending_sub_quests_.push_back(std::move(kept));
}

void Quest::remove_enabled_sub_quest(const std::string& name) {
    remove_all(enabled_sub_quests_, name);
    remove_all(pending_sub_quests_, name);
}

void Quest::take_state(const Quest& older) {
    status_ = older.status_;
    opened_ = older.opened_;
    // The comparison includes order: an older quest listing a, b hands over its pending names only
    // if this one also lists a, then b. Otherwise this quest's own pending list stays.
    if (older.enabled_sub_quests_ == enabled_sub_quests_)
        pending_sub_quests_ = older.pending_sub_quests_;
}

Quest* find_quest(const QuestMap& map, const std::string& name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.get();
}

void put_quest(QuestMap& map, std::shared_ptr<Quest> quest) {
    if (!quest)
        return;
    const std::string name = quest->name();
    map[name] = std::move(quest);
}

void erase_quest(QuestMap& map, const std::string& name) { map.erase(name); }

void rename_quest(QuestMap& map, const std::string& old_name, const std::string& new_name) {
    rename_entry(map, old_name, new_name, [](Quest& q, const std::string& name) { q.name_ = name; });
}

} // namespace tarvo::vexlo::quests
