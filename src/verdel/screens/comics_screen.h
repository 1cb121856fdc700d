#pragma once
// One comics page: a full-screen picture from the skin, a line of story text
// and a continue button. The continue button, Esc and Enter close it.
#include <string>

#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class ComicsScreen : public vexlo::BasicScreen {
public:
    // The page's skin path is "root/" + name.
    ComicsScreen(GameSession& session, const std::string& name);
    ~ComicsScreen() override;

    void close();

    vexlo::StringButton& continue_button() { return continue_button_; }
    vexlo::StaticText& description() { return description_; }

protected:
    void on_cancel() override { close(); }
    void on_accept() override { close(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    vexlo::StringButton continue_button_;
    vexlo::StaticText description_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
