#pragma once
// The quest screen's column of open quests: one QuestsInfoControl per
// journal entry, in key order, stacked from the top. It shows the journal
// as it was at the last rebuild. C flips "options/@show_capacity" and
// rebuilds; the key is still left to the controls below.
#include <memory>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "verdel/controls/quests_info_control.h"

namespace tarvo::verdel {

class Game;

class QuestScreenControl : public vexlo::Control {
public:
    // On "root/quest_screen/quest_screen_control"; built at once.
    QuestScreenControl(vexlo::Control& parent, Game& game);
    ~QuestScreenControl() override;

    // Replaces every entry control with one of the journal as it is now.
    void rebuild();
    const std::vector<std::shared_ptr<QuestsInfoControl>>& entries() const { return entries_; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    std::vector<std::shared_ptr<QuestsInfoControl>> entries_;
    Game* game_;
    math::Point2<int> position_;
    math::Dimensions2<int> dimensions_;
};

} // namespace tarvo::verdel
