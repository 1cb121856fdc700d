/*
 * Tracks which sub-quests each holder in a town offers and whether that offer changed since a
 * screen last looked. The quest callbacks fill the opened-quest list and the holder map, and raise
 * changed_ when something opens or becomes available. snapshot() lowers that flag and records the
 * offered sub-quests by name; has_changed() then compares the record with the live quests. A
 * screen therefore calls snapshot() when it looks and has_changed() afterwards.
 */
#include "verdel/progress/quest_manager.h"

#include <functional>
#include <stdexcept>

#include "vexlo/quests/quest_progress.h"
#include "verdel/progress/town.h"

namespace tarvo::verdel {

using vexlo::quests::Quest;
using vexlo::quests::QuestDialog;
using vexlo::quests::QuestDialogQuestion;
using vexlo::quests::QuestMap;
using vexlo::quests::QuestsEvents;
using vexlo::quests::SubQuest;

namespace {

// The dialog's question when the dialog is exactly one question, else null.
QuestDialogQuestion* single_question(const SubQuest& sub_quest) {
    const QuestDialog* dialog = sub_quest.dialog().get();
    return dialog && dialog->size() == 1 ? dialog->question(0) : nullptr;
}

} // namespace

const std::array<const char*, QuestManager::location_count> QuestManager::location_names = {
    "location_1", "location_2", "location_3", "location_4", "location_5"};
// The position is the index into LocationState::power_ups_known and power_ups_owned, so index 1
// there is "horn".
const std::array<const char*, QuestManager::power_up_count> QuestManager::power_up_names = {"altar", "horn", "neptun",
                                                                                            "owl", "clock"};

// A sub-quest without a quest sorts as if its quest name were empty, ahead of the named ones. The
// names are the sort key, so they must not change while the pointer sits in a SubQuestSet, or
// erase() could miss it.
bool QuestManager::SubQuestOrder::operator()(const SubQuest* a, const SubQuest* b) const {
    const std::string& quest_a = a->quest() ? a->quest()->name() : std::string();
    const std::string& quest_b = b->quest() ? b->quest()->name() : std::string();
    if (quest_a != quest_b)
        return quest_a < quest_b;
    if (a->name() != b->name())
        return a->name() < b->name();
    // Two sub-quests of one name in one quest are still two entries.
    return std::less<const SubQuest*>()(a, b);
}

void QuestManager::SubQuestState::capture(const SubQuest& sub_quest, QuestsEvents& events) {
    name = sub_quest.name();
    answers_active.clear();
    if (const QuestDialogQuestion* question = single_question(sub_quest))
        for (size_t i = 0; i < question->answer_count(); ++i)
            answers_active.push_back(question->answer(i)->is_active(events));
}

// With {true, false} captured, {false, false} now is no change, but {false, true} is one because
// the second answer became active.
bool QuestManager::SubQuestState::differs(const SubQuest& sub_quest, QuestsEvents& events) const {
    if (name != sub_quest.name())
        return true;
    const QuestDialogQuestion* question = single_question(sub_quest);
    // Equal counts also keep question->answer(i) in range in the loop below.
    if (!question || question->answer_count() != answers_active.size())
        return true;
    for (size_t i = 0; i < answers_active.size(); ++i)
        if (!answers_active[i] && question->answer(i)->is_active(events))
            return true;
    return false;
}

Game& QuestManager::game() const {
    Game* game = owner_ ? owner_->game() : nullptr;
    if (!game)
        throw std::logic_error("A quest manager without a game");
    return *game;
}

// Needs an owner but, unlike game(), no game.
QuestMap& QuestManager::quests() { return owner_->quests(); }

void QuestManager::on_quest_opened(Quest* quest) {
    opened_quests_.push_back(quest->name());
    changed_ = true;
}

void QuestManager::on_sub_quest_enabled(SubQuest* sub_quest) {
    available_sub_quests_[sub_quest->holder()].insert(sub_quest);
    holders_with_quests_.insert(sub_quest->holder());
    changed_ = true;
}

void QuestManager::on_sub_quest_disabled(SubQuest* sub_quest) {
    const auto holder = available_sub_quests_.find(sub_quest->holder());
    if (holder == available_sub_quests_.end())
        return;
    holder->second.erase(sub_quest);
    if (holder->second.empty()) {
        // This has to come before the map erase: holder->first lives in the node that the next
        // line destroys. Together the two erases keep holders_with_quests_ free of holders with an
        // empty set.
        holders_with_quests_.erase(holder->first);
        available_sub_quests_.erase(holder);
    }
}

void QuestManager::update_quests() { vexlo::quests::open_available_quests(quests(), *this); }

bool QuestManager::sub_quests_of(const std::string& holder, SubQuestSet& out) const {
    const auto found = available_sub_quests_.find(holder);
    if (found == available_sub_quests_.end())
        return false;
    // The copy lets a caller go on iterating while callbacks alter the manager's own set. When the
    // result is false, `out` keeps its old contents.
    out = found->second;
    return true;
}

bool QuestManager::holder_has_auto_open(const std::string& holder) const {
    const auto found = available_sub_quests_.find(holder);
    if (found == available_sub_quests_.end())
        return false;
    for (const SubQuest* sub_quest : found->second)
        if (sub_quest->opens_at_once())
            return true;
    return false;
}

void QuestManager::snapshot() {
    changed_ = false;
    change_snapshot_.clear();
    // Entries are keyed by quest name, so a sub-quest without a quest is left out. One offered by
    // several holders shares a single entry.
    for (const auto& [holder, sub_quests] : available_sub_quests_)
        for (const SubQuest* sub_quest : sub_quests)
            if (sub_quest->quest())
                change_snapshot_[sub_quest->quest()->name()][sub_quest->name()].capture(*sub_quest, *this);
}

bool QuestManager::has_changed() {
    if (changed_)
        return true;
    // Only recorded sub-quests are compared here; newly offered ones are caught by changed_ above.
    for (const auto& [quest_name, states] : change_snapshot_) {
        const Quest* quest = vexlo::quests::find_quest(quests(), quest_name);
        if (!quest)
            return true;
        for (const auto& [sub_quest_name, state] : states) {
            const SubQuest* sub_quest = quest->find_sub_quest(sub_quest_name);
            if (!sub_quest || state.differs(*sub_quest, *this))
                return true;
        }
    }
    return false;
}

} // namespace tarvo::verdel
