#pragma once
// The screen at the bottom of the stack for the whole run: the adventure,
// the options, the high scores, the trophy room, the credits, changing the
// profile and leaving. It also carries out the session's deferred requests:
// a chosen save is loaded once the menu is the top screen, and a game the
// player left is closed when the menu shows again.
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/image_spot_prop.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;
class HighScoresScreen;
class OptionsScreen;
class SelectUserScreen;
class TrophyRoomScreen;

class MainMenuScreen : public vexlo::BasicScreen {
public:
    explicit MainMenuScreen(GameSession& session);
    ~MainMenuScreen() override;

    void on_adventure();
    void on_options();
    void on_highscores();
    void on_exit();
    void on_trophy_room();
    void on_version();
    void on_change_user();

    vexlo::StringButton& change_user_button() { return change_user_button_; }
    vexlo::StringButton& adventure_button() { return adventure_button_; }
    SelectUserScreen* select_user_screen() const { return select_user_.get(); }
    OptionsScreen* options_screen() const { return options_.get(); }
    HighScoresScreen* high_scores_screen() const { return high_scores_.get(); }
    const ImageSpotProp& logotype() const { return logotype_; }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;

private:
    GameSession& session_;
    vexlo::StringButton adventure_button_;
    vexlo::StringButton options_button_;
    vexlo::StringButton highscores_button_;
    vexlo::StringButton exit_button_;
    vexlo::StringButton trophy_room_button_;
    vexlo::StringButton version_button_;
    vexlo::StringButton change_user_button_;
    ScreenHolder<SelectUserScreen> select_user_;
    ScreenHolder<OptionsScreen> options_;
    ScreenHolder<HighScoresScreen> high_scores_;
    ScreenHolder<TrophyRoomScreen> trophy_room_;
    ImageSpotProp logotype_;
};

} // namespace tarvo::verdel
