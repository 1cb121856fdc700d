// The saved form of a quest manager, written inside its town.
#include "tarvo/io/containers.h"
#include "tarvo/logger.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/progress/town.h"

namespace tarvo::verdel {

namespace {

Logger manager_stream_channel("verdel.quests", Logger::error_flag);

// From version 1 on the location state follows at the end; read_quest_manager() checks this number
// before reading it.
constexpr int32_t manager_version = 1;
constexpr int32_t holders_version = 0;
constexpr int32_t sub_quest_state_version = 0;

// Holder name to quest name to the names of its offered sub-quests.
using SubQuestNames = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Pointers mean nothing in a saved game, so sub-quests are reduced to names. If holder "h" offers
// "a" and "b" of quest "q", the result is h -> q -> [a, b], in the order of the set. Those without
// a quest are dropped, since they could not be looked up again.
SubQuestNames names_of(const std::map<std::string, QuestManager::SubQuestSet>& available) {
    SubQuestNames names;
    for (const auto& [holder, sub_quests] : available)
        for (const vexlo::quests::SubQuest* sub_quest : sub_quests)
            if (sub_quest->quest())
                names[holder][sub_quest->quest()->name()].push_back(sub_quest->name());
    return names;
}

// The count followed by the flags is what read_sub_quest_state() takes back through
// io::read_vector, so both sides must change together.
void write_sub_quest_state(io::OStream& out, const QuestManager::SubQuestState& state) {
    out.write_int32(sub_quest_state_version);
    out.write_string(state.name);
    out.write_int32(int32_t(state.answers_active.size()));
    for (bool active : state.answers_active)
        out.write_bool(active);
}

void read_sub_quest_state(io::IStream& in, QuestManager::SubQuestState& state) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(state.name);
    std::vector<bool> flags;
    io::read_vector(in, flags);
    state.answers_active = std::move(flags);
}

// Makes the value writer for the inner map of a nested map. Value is named by the caller because
// it cannot be deduced from write_value, which is captured by copy so that the returned lambda can
// outlive this call.
template <class Value, class WriteValue>
auto map_of(WriteValue write_value) {
    return [write_value](io::OStream& out, const std::map<std::string, Value>& map) {
        io::write_map(out, map, io::WriteItem{}, write_value);
    };
}

template <class Value, class ReadValue>
auto read_map_of(ReadValue read_value) {
    return [read_value](io::IStream& in, std::map<std::string, Value>& map) {
        io::read_map(in, map, io::ReadItem{}, read_value);
    };
}

} // namespace

// The fields carry no tags, so their order is the format: read_quest_manager() must read them in
// exactly this sequence.
void write_quest_manager(io::OStream& out, const QuestManager& manager) {
    out.write_int32(manager_version);
    out.write_int32(holders_version);
    io::write_container(out, manager.holders_with_quests_);
    const auto write_names = [](io::OStream& s, const std::vector<std::string>& names) {
        io::write_container(s, names);
    };
    io::write_map(out, names_of(manager.available_sub_quests_), io::WriteItem{},
                  map_of<std::vector<std::string>>(write_names));
    io::write_map(out, manager.day_delays_);
    io::write_container(out, manager.opened_quests_);
    out.write_bool(manager.changed_);
    io::write_map(out, manager.change_snapshot_, io::WriteItem{},
                  map_of<QuestManager::SubQuestState>(write_sub_quest_state));
    write_location_state(out, manager.location_state_);
}

// The town's quests must be in place before this runs, because the saved names are resolved
// against them. Sub-quests are inserted directly instead of through on_sub_quest_enabled(), and
// changed_ takes its saved value.
void read_quest_manager(io::IStream& in, QuestManager& manager) {
    int32_t version = 0;
    in.read_int32(version);
    // Read only to move the stream past it; the value is not used.
    int32_t holders = 0;
    in.read_int32(holders);
    io::read_set(in, manager.holders_with_quests_);

    SubQuestNames names;
    const auto read_names = [](io::IStream& s, std::vector<std::string>& list) { io::read_vector(s, list); };
    io::read_map(in, names, io::ReadItem{}, read_map_of<std::vector<std::string>>(read_names));
    manager.available_sub_quests_.clear();
    const vexlo::quests::QuestMap& quests = manager.quests();
    for (const auto& [holder, by_quest] : names) {
        for (const auto& [quest_name, sub_quest_names] : by_quest) {
            const vexlo::quests::Quest* quest = vexlo::quests::find_quest(quests, quest_name);
            for (const std::string& sub_quest_name : sub_quest_names) {
                // A missing quest gives null for each of its names, so each one is logged and
                // skipped like a missing sub-quest.
                vexlo::quests::SubQuest* sub_quest = quest ? quest->find_sub_quest(sub_quest_name) : nullptr;
                if (!sub_quest) {
                    manager_stream_channel.entry() << "A saved game offers the sub-quest \"" << quest_name << "/"
                                                   << sub_quest_name << "\" that the quests no longer have"
                                                   << std::endl;
                    continue;
                }
                manager.available_sub_quests_[holder].insert(sub_quest);
            }
        }
        // The holder set was read as saved, before any names were resolved. A holder with two
        // saved names stays if one is found, and is removed here if neither is.
        if (!manager.available_sub_quests_.count(holder))
            manager.holders_with_quests_.erase(holder);
    }

    io::read_map(in, manager.day_delays_);
    io::read_list(in, manager.opened_quests_);
    in.read_bool(manager.changed_);
    io::read_map(in, manager.change_snapshot_, io::ReadItem{},
                 read_map_of<QuestManager::SubQuestState>(read_sub_quest_state));
    // A version 0 save has no location state, so the reset leaves `stored` false instead of
    // keeping what the manager held before.
    manager.location_state_ = {};
    if (version >= 1)
        read_location_state(in, manager.location_state_);
}

} // namespace tarvo::verdel
