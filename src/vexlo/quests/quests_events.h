#pragma once
// How the quest library reaches the game: it reports opened quests and sub-
// quests that come and go, and asks the game to run and check the keywords
// it does not know itself. The library is handed an instance per call and
// never keeps it.
namespace tarvo::vexlo::quests {

class Quest;
class SubQuest;
struct QuestCondition;

class QuestsEvents {
public:
    virtual ~QuestsEvents() = default;
    // Once per quest, before its pending sub-quests are enabled.
    virtual void on_quest_opened(Quest* /*quest*/) {}
    virtual void on_sub_quest_enabled(SubQuest* /*sub_quest*/) {}
    virtual void on_sub_quest_disabled(SubQuest* /*sub_quest*/) {}
    // An action whose keyword is not one of the library's own.
    virtual void do_action(const QuestCondition& /*action*/) {}
    // A condition other than "quest_status"; unknown conditions never hold.
    virtual bool check_condition(const QuestCondition& /*condition*/) { return false; }
};

} // namespace tarvo::vexlo::quests
