/*
 * Evaluates conditions and runs actions for quests and dialog answers. The keywords handled here
 * are tried first and the others go to the game through QuestsEvents, which also hears when a
 * quest opens and when sub-quests are enabled or disabled. Actions change the status kept in the
 * quest, and later "quest_status" checks read it through the map that owns the quests.
 */
#include "vexlo/quests/quest_progress.h"

#include "tarvo/code_page.h"
#include "vexlo/quests/quests_events.h"

namespace tarvo::vexlo::quests {
namespace {

// The outcome of one enable or "active_if" condition, evaluated for `quest`.
bool condition_holds(const Quest& quest, QuestsEvents& events, const QuestCondition& condition) {
    // Stays false when a "quest_status" condition cannot be decided, so one that names an unknown
    // quest does not hold.
    bool outcome = false;
    if (!quest.check_builtin_condition(condition, outcome))
        outcome = events.check_condition(condition);
    return outcome;
}

bool all_hold(const Quest& quest, QuestsEvents& events, const QuestConditions& conditions) {
    // Stops at the first condition that fails, so the game is not asked about those after it; an
    // empty list holds.
    for (const QuestCondition& condition : conditions)
        if (!condition_holds(quest, events, condition))
            return false;
    return true;
}

void run_action_list(SubQuest& runner, QuestsEvents& events, const QuestConditions& actions) {
    for (const QuestCondition& action : actions)
        if (!runner.execute_builtin_action(events, action))
            events.do_action(action);
}

void enable(QuestsEvents& events, SubQuest* sub_quest) {
    if (sub_quest)
        events.on_sub_quest_enabled(sub_quest);
}

void disable(QuestsEvents& events, SubQuest* sub_quest) {
    if (sub_quest)
        events.on_sub_quest_disabled(sub_quest);
}

} // namespace

void Quest::try_open(QuestsEvents& events) {
    if (opened_ || !all_hold(*this, events, enable_conditions_))
        return;
    // The game hears of the quest before its sub-quests. The flag is set last, so is_opened()
    // still answers false during these calls.
    events.on_quest_opened(this);
    // By index: the game may look into the quest while it hears of a sub-quest.
    for (size_t i = 0; i < pending_sub_quests_.size(); ++i)
        enable(events, find_sub_quest(pending_sub_quests_[i]));
    pending_sub_quests_.clear();
    opened_ = true;
}

bool Quest::check_builtin_condition(const QuestCondition& condition, bool& outcome) const {
    if (condition.keyword != "quest_status")
        return false;
    std::string name, status;
    // True here means the keyword was recognised, which keeps the condition from the game even
    // though `outcome` is left untouched.
    if (!owner_ || !condition.get("name", name) || !condition.get("status", status))
        return true;
    const Quest* quest = find_quest(*owner_, name);
    if (!quest)
        return true;
    if (status == "done")
        outcome = quest->status() == 1;
    else if (status == "none")
        outcome = quest->status() == 0;
    return true;
}

bool SubQuest::execute_builtin_action(QuestsEvents& events, const QuestCondition& action) {
    const std::string& keyword = action.keyword;
    std::string value;
    if (keyword == "enable_sub_quest") {
        if (action.get("name", value))
            enable(events, quest_->find_sub_quest(value));
    } else if (keyword == "disable_sub_quest") {
        // An empty name stands for the running step itself, while a missing attribute does
        // nothing.
        if (action.get("name", value))
            disable(events, value.empty() ? this : quest_->find_sub_quest(value));
    } else if (keyword == "next_sub_quest" || keyword == "open_next_sub_quest") {
        if (action.get("name", value)) {
            // A name without a sub-quest enables nothing, yet the current step is still disabled.
            SubQuest* next = quest_->find_sub_quest(value);
            enable(events, next);
            if (next && keyword == "open_next_sub_quest")
                next->set_opens_at_once(true);
            disable(events, this);
        }
    } else if (keyword == "set_detail") {
        if (action.get("text", value))
            quest_->set_detail(to_wide_string(value));
    } else if (keyword == "set_quest_status") {
        if (action.get("status", value)) {
            // Finishing the quest also disables the running step; going back to "none" does not.
            // Another value changes nothing but still counts as handled.
            if (value == "done") {
                quest_->set_status(1);
                disable(events, this);
            } else if (value == "none") {
                quest_->set_status(0);
            }
        }
    } else {
        return false;
    }
    return true;
}

void SubQuest::run_actions(QuestsEvents& events) { run_action_list(*this, events, actions_); }

void QuestDialogAnswer::run_actions(QuestsEvents& events) {
    run_action_list(*question_->sub_quest(), events, actions_);
}

bool QuestDialogAnswer::is_active(QuestsEvents& events) const {
    return all_hold(*question_->sub_quest()->quest(), events, active_if_);
}

void open_available_quests(QuestMap& map, QuestsEvents& events) {
    for (auto& [name, quest] : map)
        quest->try_open(events);
}

bool quests_all_done(const QuestMap& map) {
    // Looks at the full list, not the pending one, which opening clears: an opened quest with
    // status 0 still counts as unfinished.
    for (const auto& [name, quest] : map)
        if (name != "open_all_locations" && quest->status() == 0 && !quest->enabled_sub_quests().empty())
            return false;
    return true;
}

} // namespace tarvo::vexlo::quests
