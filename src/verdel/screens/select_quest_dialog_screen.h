#pragma once
// The choice between the sub-quests one town character offers: a button per
// sub-quest, in the order of the set, and a return button, stacked around
// the skin's centre point. The opener reads chosen() after the screen popped.
#include <memory>
#include <vector>

#include "vexlo/gui/string_push_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/progress/quest_manager.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class App;

class SelectQuestDialogScreen : public vexlo::BasicScreen {
public:
    SelectQuestDialogScreen(App& app, const QuestManager::SubQuestSet& sub_quests);
    ~SelectQuestDialogScreen() override;

    // Null is the return button. Records the choice and pops the screen.
    void choose(vexlo::quests::SubQuest* sub_quest);
    // Null until a sub-quest was chosen, and after return.
    vexlo::quests::SubQuest* chosen() const { return chosen_; }
    // The sub-quests' buttons, then the return button.
    const std::vector<std::shared_ptr<vexlo::StringPushButton>>& buttons() const { return buttons_; }

protected:
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    vexlo::quests::SubQuest* chosen_ = nullptr;
    std::vector<std::shared_ptr<vexlo::StringPushButton>> buttons_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
