#pragma once
// A modal dialog with a text and either an OK button (set 0) or Yes and No
// buttons (set 1). The answer (0 OK, 1 yes, 2 no) goes to the callback, and
// is kept for get_answer; the screen pops itself on the first answer. The
// opener owns the screen and pushes it modal. The player has seen the message
// once its fade-in has run its course on screen, or once it is answered;
// headless, its text is printed then.
#include <cstdint>
#include <functional>
#include <string>

#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class App;

class MessageScreen : public vexlo::BasicScreen {
public:
    enum Answer : int32_t {
        ok = 0,
        yes = 1,
        no = 2
    };

    // Throws the plain text "unknown button set type" for a set other than 0 and 1.
    MessageScreen(App& app, int32_t button_set, std::wstring text, std::function<void(int32_t)> on_answer);
    ~MessageScreen() override;

    // Records the answer, tells the callback, then asks for the pop.
    void answer(int32_t value);
    // The answer, once given.
    bool get_answer(int32_t& value) const;
    const std::wstring& text() const;
    // Called once, when the player has seen the message.
    void set_on_seen(std::function<void()> on_seen) { on_seen_ = std::move(on_seen); }
    bool seen() const { return seen_; }

    vexlo::StringButton& ok_button() { return ok_button_; }
    vexlo::StringButton& yes_button() { return yes_button_; }
    vexlo::StringButton& no_button() { return no_button_; }

protected:
    void on_cancel() override;
    void on_accept() override;
    void on_draw(Kavo::Graphics& g) override;
    void on_effect_finished() override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    void note_seen();

    std::function<void(int32_t)> on_answer_;
    std::function<void()> on_seen_;
    int32_t button_set_;
    TextSpotProp message_text_;
    vexlo::StringButton ok_button_;
    vexlo::StringButton yes_button_;
    vexlo::StringButton no_button_;
    bool answered_ = false;
    bool seen_ = false;
    int32_t answer_value_ = 0;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
