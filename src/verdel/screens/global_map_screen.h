#pragma once
// The hub of an adventure: the world map with a button per town and per
// farm, placed and pictured by properties under "root/global_map". Enabled
// towns sparkle (with a second effect while their quest givers have
// something to say) and take clicks; farms are reached through towns, so
// their buttons stay disabled. The map runs the story around the towns (the
// first and the win comics, each town's comics on its first visit, the
// high-score entry and the game-complete medal after a win, the final
// message), shows gained medals and two balloons, opens the in-game menu on
// Esc, and, when shown again, re-enters the town or the farm the game's
// current place names: that is how a continued game resumes.
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/rect.h"
#include "vexlo/gui/static_particles.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::vexlo {
class ImagePushButton;
class PropertyControlHolder;
class Tooltip;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class ComicsScreen;
class GainMedalScreen;
class Game;
class GameMenuScreen;
class GameScreen;
class GameSession;
class HighScoresScreen;
class MessageScreen;
class TownScreen;

class GlobalMapScreen : public vexlo::BasicScreen {
public:
    // One location's button and the holder of its place.
    struct LocData {
        std::shared_ptr<vexlo::ImagePushButton> button;
        std::shared_ptr<vexlo::PropertyControlHolder> place;
    };

    static constexpr int location_count = 5;

    explicit GlobalMapScreen(GameSession& session);
    ~GlobalMapScreen() override;

    // A town button's click: the town becomes the current place and its
    // screen opens, with the town's comics over it on the first visit.
    void enter_town(const std::string& location);
    // The town screen's callbacks: start a farm day on a new game screen
    // (the game's day number rises), and let that screen go after the day.
    void go_to_farm();
    void release_game_screen();

    // The buttons' states and the towns' effects from the game.
    void refresh_locations();
    void show_first_town_balloon();
    // The idle balloon at the highest-numbered enabled town.
    void show_town_balloon();

    const std::vector<std::shared_ptr<LocData>>& towns() const { return towns_; }
    const std::vector<std::shared_ptr<LocData>>& farms() const { return farms_; }
    vexlo::StaticParticles& particles() { return particles_; }
    float balloon_countdown() const { return balloon_countdown_; }
    TownScreen* town_screen() const { return town_screen_.get(); }
    GameScreen* game_screen() const { return game_screen_.get(); }
    ComicsScreen* comics_screen() const { return comics_screen_.get(); }
    GameMenuScreen* game_menu() const { return game_menu_.get(); }
    HighScoresScreen* high_scores_screen() const { return high_scores_screen_.get(); }
    MessageScreen* message_screen() const { return message_screen_.get(); }
    GainMedalScreen* medal_screen() const { return medal_screen_.get(); }
    vexlo::Tooltip* town_balloon() const { return town_balloon_.get(); }
    vexlo::Tooltip* first_town_balloon() const { return first_town_balloon_.get(); }

protected:
    void on_show() override;
    void on_hide() override;
    void on_calculate() override;
    void on_cancel() override;
    vexlo::PushScreenEffect* create_effect() override;

private:
    std::shared_ptr<LocData> make_location_button(int number, bool town);
    // After a win: the high-score entry and the game-complete medal; once per game.
    void enter_high_score();
    void show_comics(const std::string& name);
    void open_town_screen();
    void show_gained_medals();
    void show_win_comics();
    // The shown town and farm buttons but the pointed one: a balloon leaves them in sight.
    std::vector<Kavo::Rect> other_places(const vexlo::ImagePushButton& pointed) const;

    GameSession& session_;
    Game& game_;
    float step_seconds_;
    float balloon_period_ = 10.0f;
    float balloon_countdown_ = 10.0f;
    std::vector<std::shared_ptr<LocData>> towns_;
    std::vector<std::shared_ptr<LocData>> farms_;
    ScreenHolder<GameScreen> game_screen_;
    ScreenHolder<TownScreen> town_screen_;
    ScreenHolder<ComicsScreen> comics_screen_;
    std::unique_ptr<FaderPushScreenEffect> comics_fader_;
    ScreenHolder<GameMenuScreen> game_menu_;
    std::unique_ptr<vexlo::Tooltip> town_balloon_;
    vexlo::StaticParticles particles_;
    ScreenHolder<HighScoresScreen> high_scores_screen_;
    ScreenHolder<MessageScreen> message_screen_;
    ScreenHolder<GainMedalScreen> medal_screen_;
    std::shared_ptr<vexlo::Tooltip> first_town_balloon_;
    FaderPushScreenEffect fader_;
};

// "location_" followed by the number (1 to 5).
std::string location_of_number(int number);

} // namespace tarvo::verdel
