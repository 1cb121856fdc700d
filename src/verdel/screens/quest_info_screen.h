#pragma once
// The town's quest list: one line per opened quest that has a detail text,
// "header -> detail", in the order the quests opened, blue once done. Esc
// and Enter close it.
#include <memory>
#include <vector>

#include "vexlo/gui/string_spot.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class App;
class QuestManager;

class QuestInfoScreen : public vexlo::BasicScreen {
public:
    QuestInfoScreen(App& app, QuestManager& quests);
    ~QuestInfoScreen() override;

    // Made once, at construction.
    void build_lines();
    const std::vector<std::shared_ptr<vexlo::StringSpot>>& lines() const { return lines_; }

protected:
    void on_cancel() override;
    void on_accept() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    QuestManager& quests_;
    std::vector<std::shared_ptr<vexlo::StringSpot>> lines_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
