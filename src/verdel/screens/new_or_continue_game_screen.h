#pragma once
// The question the adventure asks when the mode has an autosave: a new game
// (after a yes/no confirmation), continue the autosave, load another save,
// or go back. Each path that answers pops the screen first and then hands
// the answer to the callback, exactly once.
#include <cstdint>
#include <functional>

#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;
class LoadGameScreen;

class NewOrContinueGameScreen : public vexlo::BasicScreen {
public:
    enum Result : int32_t {
        new_game = 0,
        continue_game = 1,
        cancel = 2
    };
    NewOrContinueGameScreen(GameSession& session, std::function<void(Result)> on_result);
    ~NewOrContinueGameScreen() override;

    // Asks for the confirmation; a yes reports a new game once the confirmation popped.
    void on_new_game();
    void on_confirmation(int32_t answer);
    void on_continue_game();
    // The load screen without its question.
    void on_load();
    void on_return();

    vexlo::StringButton& new_game_button() { return new_game_button_; }
    vexlo::StringButton& continue_button() { return continue_button_; }
    vexlo::StringButton& load_button() { return load_button_; }
    vexlo::StringButton& return_button() { return return_button_; }
    vexlo::TextSpot& text() const { return text_.spot(); }
    MessageScreen* confirmation() const { return confirmation_.get(); }
    LoadGameScreen* load_screen() const { return load_screen_.get(); }

protected:
    void on_show() override;
    void on_cancel() override { on_return(); }
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    // Pops the screen, then tells the callback.
    void report(Result result);

    GameSession& session_;
    std::function<void(Result)> on_result_;
    vexlo::StringButton new_game_button_;
    vexlo::StringButton continue_button_;
    vexlo::StringButton load_button_;
    vexlo::StringButton return_button_;
    TextSpotProp text_;
    FaderPushScreenEffect fader_;
    ScreenHolder<MessageScreen> confirmation_;
    bool new_game_confirmed_ = false;
    ScreenHolder<LoadGameScreen> load_screen_;
};

} // namespace tarvo::verdel
