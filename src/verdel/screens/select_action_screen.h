#pragma once
// A column of text buttons, each with its own click handler, that a caller
// fills. The handlers decide what happens; the screen closes itself only on Esc.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/gui/control.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class SelectActionScreen : public vexlo::BasicScreen {
public:
    SelectActionScreen(GameSession& session, const std::string& skin_path);
    ~SelectActionScreen() override;

    // A button at the skin path `key`, labelled by the skin text of key + "/text", placed from the skin.
    void add_action(const std::string& key, std::function<void()> on_click);
    const std::vector<std::shared_ptr<vexlo::Control>>& buttons() const { return buttons_; }

protected:
    void on_cancel() override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    std::vector<std::shared_ptr<vexlo::Control>> buttons_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
