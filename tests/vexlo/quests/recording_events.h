#pragma once
// A QuestsEvents that writes down every call as one line ("opened q",
// "enabled s", "disabled s", "action k", "check k") and answers conditions
// from a table of keywords that hold.
#include <set>
#include <string>
#include <vector>

#include "vexlo/quests/quest.h"
#include "vexlo/quests/quests_events.h"

namespace tarvo::vexlo::quests::test {

class RecordingEvents : public QuestsEvents {
public:
    std::vector<std::string> calls;
    std::set<std::string> holding; // condition keywords that hold

    void on_quest_opened(Quest* quest) override { calls.push_back("opened " + quest->name()); }
    void on_sub_quest_enabled(SubQuest* sub_quest) override { calls.push_back("enabled " + sub_quest->name()); }
    void on_sub_quest_disabled(SubQuest* sub_quest) override { calls.push_back("disabled " + sub_quest->name()); }
    void do_action(const QuestCondition& action) override { calls.push_back("action " + action.keyword); }
    bool check_condition(const QuestCondition& condition) override {
        calls.push_back("check " + condition.keyword);
        return holding.contains(condition.keyword);
    }
};

// A record with its keyword and attributes.
inline QuestCondition record(std::string keyword, std::map<std::string, std::string> attributes = {}) {
    return {std::move(keyword), std::move(attributes)};
}

} // namespace tarvo::vexlo::quests::test
