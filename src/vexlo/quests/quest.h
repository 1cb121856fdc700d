#pragma once
// The quests of one town: each quest owns its sub-quests, each sub-quest is
// one step that a character of the town (its holder) offers, with a dialog and
// the actions run when the dialog closes. Names are narrow (ANSI) strings
// compared byte by byte; texts shown to the player are wide.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/quests/quest_condition.h"
#include "vexlo/quests/quest_dialog.h"

namespace tarvo::io {
class IStream;
}

namespace tarvo::vexlo::quests {

class Quest;
class QuestsEvents;

// Quest name to quest, ascending by name.
using QuestMap = std::map<std::string, std::shared_ptr<Quest>>;

class SubQuest {
public:
    explicit SubQuest(Quest* quest) : quest_(quest) {}
    SubQuest(Quest* quest, std::string name) : quest_(quest), name_(std::move(name)) {}

    Quest* quest() const { return quest_; }
    const std::string& name() const { return name_; }
    const std::wstring& header() const { return header_; }
    void set_header(std::wstring header) { header_ = std::move(header); }
    // The town character that offers the step.
    const std::string& holder() const { return holder_; }
    void set_holder(std::string holder) { holder_ = std::move(holder); }
    const std::shared_ptr<QuestDialog>& dialog() const { return dialog_; }
    void set_dialog(std::shared_ptr<QuestDialog> dialog) { dialog_ = std::move(dialog); }
    const QuestConditions& actions() const { return actions_; }
    QuestConditions& actions() { return actions_; }
    void add_action(QuestCondition action) { actions_.push_back(std::move(action)); }
    // Set by "open_next_sub_quest": the step comes first at its holder. Not saved.
    bool opens_at_once() const { return opens_at_once_; }
    void set_opens_at_once(bool value) { opens_at_once_ = value; }

    // Runs the actions in order, each taking effect before the next.
    void run_actions(QuestsEvents& events);
    // Runs `action` when it is one of the library's own; whether it was.
    bool execute_builtin_action(QuestsEvents& events, const QuestCondition& action);

private:
    friend class Quest;
    friend io::IStream& read_sub_quest_state(io::IStream& stream, SubQuest& sub_quest);

    Quest* quest_;
    std::string name_;
    std::wstring header_;
    std::string holder_;
    bool opens_at_once_ = false;
    std::shared_ptr<QuestDialog> dialog_;
    QuestConditions actions_;
};

class Quest {
public:
    explicit Quest(QuestMap* owner) : owner_(owner) {}
    Quest(QuestMap* owner, std::string name) : owner_(owner), name_(std::move(name)) {}

    QuestMap* owner() const { return owner_; }
    const std::string& name() const { return name_; }
    const std::wstring& header() const { return header_; }
    void set_header(std::wstring header) { header_ = std::move(header); }
    const std::wstring& detail() const { return detail_; }
    void set_detail(std::wstring detail) { detail_ = std::move(detail); }
    // 0: none (running or not started), 1: done.
    int32_t status() const { return status_; }
    void set_status(int32_t status) { status_ = status; }
    bool is_opened() const { return opened_; }

    const QuestConditions& enable_conditions() const { return enable_conditions_; }
    void add_enable_condition(QuestCondition condition) { enable_conditions_.push_back(std::move(condition)); }
    void clear_enable_conditions() { enable_conditions_.clear(); }

    const std::map<std::string, std::shared_ptr<SubQuest>>& sub_quests() const { return sub_quests_; }
    SubQuest* find_sub_quest(const std::string& name) const;
    // Files the sub-quest under its own name, replacing one of that name.
    void add_sub_quest(std::shared_ptr<SubQuest> sub_quest);
    void remove_sub_quest(const std::string& name);
    void rename_sub_quest(const std::string& old_name, const std::string& new_name);

    // The sub-quests that become available when the quest opens, and those of
    // them still to be enabled.
    const std::vector<std::string>& enabled_sub_quests() const { return enabled_sub_quests_; }
    const std::vector<std::string>& pending_sub_quests() const { return pending_sub_quests_; }
    // Appends the name to both lists, dropping earlier copies.
    void add_enabled_sub_quest(const std::string& name);
    void remove_enabled_sub_quest(const std::string& name);

    // Opens the quest when every enable condition holds.
    void try_open(QuestsEvents& events);
    // Whether `condition` is the library's own ("quest_status"); when it is,
    // `outcome` is set only where the condition can be decided.
    bool check_builtin_condition(const QuestCondition& condition, bool& outcome) const;
    // Takes the progress of the quest of the same name that this one replaces.
    void take_state(const Quest& older);

private:
    friend void rename_quest(QuestMap& map, const std::string& old_name, const std::string& new_name);
    friend io::IStream& read_quest_state(io::IStream& stream, Quest& quest);

    QuestMap* owner_;
    std::string name_;
    std::wstring header_;
    std::wstring detail_;
    bool opened_ = false;
    int32_t status_ = 0;
    QuestConditions enable_conditions_;
    std::map<std::string, std::shared_ptr<SubQuest>> sub_quests_;
    std::vector<std::string> enabled_sub_quests_;
    std::vector<std::string> pending_sub_quests_;
};

Quest* find_quest(const QuestMap& map, const std::string& name);
// Files the quest under its own name, replacing one of that name.
void put_quest(QuestMap& map, std::shared_ptr<Quest> quest);
void erase_quest(QuestMap& map, const std::string& name);
// Nothing when the names are equal or no quest has the old name.
void rename_quest(QuestMap& map, const std::string& old_name, const std::string& new_name);

} // namespace tarvo::vexlo::quests
