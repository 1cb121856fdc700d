/*
 * Sets and removes a game's marks according to the day. Two property lists, one for setting and
 * one for resetting, are each turned into a table from day to marks, and apply() replays both
 * tables on a game. Each mark has its own property holder for its day, whose callback moves the
 * mark within its table when the day changes.
 */
#include "verdel/progress/set_mark_by_day.h"

#include <algorithm>

#include "tarvo/properties/property_text.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr const char* set_path = "root/set_mark_by_day/set";
constexpr const char* reset_path = "root/set_mark_by_day/reset";

// Stops at the first later day, so it depends on the table being sorted by day.
template <class Action>
void for_marks_up_to(const SetMarkByDay::Table& table, int day, Action action) {
    for (auto list = table.begin(); list != table.end() && list->first <= day; ++list) {
        for (const auto& entry : list->second)
            action(entry->name);
    }
}

template <class Action>
void for_marks_of(const SetMarkByDay::Table& table, int day, Action action) {
    const auto list = table.find(day);
    if (list == table.end())
        return;
    for (const auto& entry : list->second)
        action(entry->name);
}

} // namespace

SetMarkByDay::SetMarkByDay()
    : set_holder_(std::make_shared<vexlo::VexloPropertyHolder>(set_path, true)),
      reset_holder_(std::make_shared<vexlo::VexloPropertyHolder>(reset_path, true)) {
    set_holder_->value("marks", "", properties::make_bound_callback_updater(&SetMarkByDay::on_set_marks, this));
    reset_holder_->value("marks", "", properties::make_bound_callback_updater(&SetMarkByDay::on_reset_marks, this));
}

SetMarkByDay::~SetMarkByDay() = default;

// The day's own marks are replayed last so that they win over earlier ones: a mark reset on day 3
// and set on day 5 is set, removed and set again for day 5. A mark listed in both tables for that
// same day ends up removed.
void SetMarkByDay::apply(Game& game, int day) const {
    const auto set = [&](const std::string& mark) { game.set_mark(mark); };
    const auto remove = [&](const std::string& mark) { game.remove_mark(mark); };
    for_marks_up_to(set_table_, day, set);
    for_marks_up_to(reset_table_, day, remove);
    for_marks_of(set_table_, day, set);
    for_marks_of(reset_table_, day, remove);
}

void SetMarkByDay::on_set_marks(const std::string& marks) { rebuild(set_table_, set_path, marks); }

void SetMarkByDay::on_reset_marks(const std::string& marks) { rebuild(reset_table_, reset_path, marks); }

void SetMarkByDay::rebuild(Table& table, const std::string& path, const std::string& marks) {
    table.clear();
    for (const std::string& name : properties::split_semicolon_list(marks)) {
        auto entry = std::make_shared<MarkData>();
        entry->name = name;
        entry->holder = std::make_shared<vexlo::VexloPropertyHolder>(path + "/" + name, true);
        // The callback gets a raw pointer because a shared one, kept by the entry's own holder,
        // would keep the entry alive in a cycle.
        MarkData* data = entry.get();
        // The entry is not in the table yet. If the callback runs during this call, on_mark_day()
        // finds no listing and just stores the day, under which the entry is then filed.
        entry->holder->int_value("day", entry->day, properties::make_int_callback_updater([&table, data](int day) {
                                     on_mark_day(table, *data, day);
                                 }));
        table[entry->day].push_back(std::move(entry));
    }
}

void SetMarkByDay::on_mark_day(Table& table, MarkData& entry, int day) {
    const auto list = table.find(entry.day);
    if (list != table.end()) {
        auto& entries = list->second;
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& listed) { return listed.get() == &entry; });
        if (found != entries.end()) {
            // This copy keeps the entry alive across the erase, which may drop the last other
            // reference while `entry` is still in use.
            std::shared_ptr<MarkData> moved = *found;
            entries.erase(found);
            if (entries.empty())
                table.erase(list);
            table[day].push_back(std::move(moved));
        }
    }
    // Updated last, since the lookup above needs the old day to find the list.
    entry.day = day;
}

} // namespace tarvo::verdel
