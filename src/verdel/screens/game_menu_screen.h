#pragma once
// The in-game menu: back, options, exit (to the main menu), save, load and
// the quest journal. It holds the screen each button opens and releases it
// when it is the top again; a successful save closes the menu and shows the
// saved message. Esc is back.
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;
class LoadGameScreen;
class OptionsScreen;
class QuestScreen;
class SaveGameScreen;

class GameMenuScreen : public vexlo::BasicScreen {
public:
    explicit GameMenuScreen(GameSession& session);
    ~GameMenuScreen() override;

    void on_back();
    void on_options();
    // Asks the session to leave the game, then closes the menu.
    void on_exit();
    void on_save();
    void on_load();
    void on_quest();

    vexlo::StringButton& back_button() { return back_button_; }
    vexlo::StringButton& options_button() { return options_button_; }
    vexlo::StringButton& exit_button() { return exit_button_; }
    vexlo::StringButton& save_button() { return save_button_; }
    vexlo::StringButton& load_button() { return load_button_; }
    vexlo::StringButton& quest_button() { return quest_button_; }
    OptionsScreen* options_screen() const { return options_screen_.get(); }
    SaveGameScreen* save_screen() const { return save_screen_.get(); }
    LoadGameScreen* load_screen() const { return load_screen_.get(); }
    QuestScreen* quest_screen() const { return quest_screen_.get(); }

protected:
    void on_show() override;
    void on_cancel() override { on_back(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    GameSession& session_;
    vexlo::StringButton back_button_;
    vexlo::StringButton options_button_;
    vexlo::StringButton exit_button_;
    vexlo::StringButton save_button_;
    vexlo::StringButton load_button_;
    vexlo::StringButton quest_button_;
    ScreenHolder<OptionsScreen> options_screen_;
    ScreenHolder<SaveGameScreen> save_screen_;
    ScreenHolder<LoadGameScreen> load_screen_;
    ScreenHolder<QuestScreen> quest_screen_;
    FaderPushScreenEffect fader_;
};

} // namespace tarvo::verdel
