#pragma once
// The town the player stands in: the town's picture and status panel, its
// quest givers as small figures standing in the picture with one of them in
// the spotlight as a large portrait, a button back to the map and one to the
// farm shop. Clicking a giver opens its quest dialog, or the choice of its
// dialogs when it offers several; after each dialog the spotlight passes to
// the highest-standing giver with something to say other than the one just
// talked to. The town also drives the farm days through the two callbacks
// the map gives it, and reopens the farm shop after a day that changed
// nothing in its quests. The skin path is "root/town_screen".
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::vexlo {
class Tooltip;
}

namespace tarvo::verdel {

class GainMedalScreen;
class Game;
class GameMenuScreen;
class GameSession;
class MessageScreen;
class QuestDialogScreen;
class QuestInfoScreen;
class SelectQuestDialogScreen;
class ShopScreenFarm;
class Town;

class TownScreen : public vexlo::BasicScreen {
public:
    class InputHandler;
    class QuestHolderControl;
    class LargeQuestHolderControl;

    // Either callback may be empty.
    TownScreen(GameSession& session, std::function<void()> go_to_farm, std::function<void()> after_day);
    ~TownScreen() override;

    // The next showing does nothing (the map resumes a game on the farm).
    void skip_next_show() { skip_show_ = true; }
    void open_farm_shop();
    void to_global_map();
    void on_farm_shop_click();
    // A quest giver was clicked, or one of its sub-quests opens at once.
    void talk_to(const std::string& holder);
    // The farm shop's start-day button.
    void on_start_day();

    // The figures follow the givers that have sub-quests, in painting order.
    void sync_quest_holders();
    // The spotlight passes on.
    void choose_large_holder();
    bool any_holder_auto_opens() const;
    void show_talker_balloon();
    void show_farm_balloon();

    GameSession& session() const { return session_; }
    Game& game() const { return game_; }
    Town& town() const { return town_; }
    vexlo::StringButton& to_map_button() { return to_map_button_; }
    vexlo::StringButton& farm_shop_button() { return farm_shop_button_; }
    vexlo::ImagePushButton& quest_info_button() { return quest_info_button_; }
    const std::list<std::shared_ptr<QuestHolderControl>>& holders() const { return holders_; }
    LargeQuestHolderControl* large_holder() const { return large_holder_.get(); }
    QuestHolderControl* spotlit_holder() const { return spotlit_holder_; }
    QuestHolderControl* talked_holder() const { return talked_holder_; }
    bool back_from_farm() const { return back_from_farm_; }
    bool check_quests_after_day() const { return check_quests_after_day_; }
    float balloon_countdown() const { return balloon_countdown_; }
    QuestDialogScreen* dialog_screen() const { return dialog_screen_.get(); }
    SelectQuestDialogScreen* select_dialog_screen() const { return select_dialog_screen_.get(); }
    ShopScreenFarm* farm_shop() const { return farm_shop_.get(); }
    MessageScreen* message_screen() const { return message_screen_.get(); }
    GameMenuScreen* game_menu() const { return game_menu_.get(); }
    GainMedalScreen* medal_screen() const { return medal_screen_.get(); }
    vexlo::Tooltip* farm_balloon() const { return farm_balloon_.get(); }
    vexlo::Tooltip* talker_balloon() const { return talker_balloon_.get(); }
    vexlo::Tooltip* quest_balloon() const { return quest_balloon_.get(); }

protected:
    void on_show() override;
    void on_hide() override;
    void on_calculate() override;
    void on_cancel() override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    bool is_top() const;
    bool has_hint(const std::string& hint) const;
    bool hints_enabled() const;
    // The journal tip waits for a quest to point at.
    bool journal_empty() const;
    void enable_farm_shop_button();
    // The status panel anew over everything, and the quest balloon over it.
    void raise_status_panel();
    void show_quest_balloon();
    // Takes the figure out of the pointers that name it.
    void forget_holder(QuestHolderControl* holder);
    QuestHolderControl* find_holder(const std::string& name) const;

    GameSession& session_;
    Game& game_;
    Town& town_;
    // "town_" + the location: the tutorial page asked for every step.
    std::string tutorial_page_;
    float step_seconds_;
    bool back_from_farm_ = false;
    bool start_day_requested_ = false;
    bool check_quests_after_day_ = false;
    bool skip_show_ = false;
    float balloon_period_ = 10.0f;
    float balloon_countdown_ = 10.0f;
    std::function<void()> go_to_farm_;
    std::function<void()> after_day_;
    vexlo::StringButton to_map_button_;
    vexlo::StringButton farm_shop_button_;
    vexlo::ImagePushButton quest_info_button_;
    ScreenHolder<QuestDialogScreen> dialog_screen_;
    ScreenHolder<ShopScreenFarm> farm_shop_;
    ScreenHolder<SelectQuestDialogScreen> select_dialog_screen_;
    ScreenHolder<MessageScreen> message_screen_;
    ScreenHolder<QuestInfoScreen> quest_info_screen_;
    FaderPushScreenEffect fader_;
    std::shared_ptr<LargeQuestHolderControl> large_holder_;
    std::list<std::shared_ptr<QuestHolderControl>> holders_;
    QuestHolderControl* spotlit_holder_ = nullptr;
    QuestHolderControl* talked_holder_ = nullptr;
    bool choose_after_fade_ = false;
    std::unique_ptr<vexlo::Tooltip> farm_balloon_;
    ScreenHolder<GameMenuScreen> game_menu_;
    ScreenHolder<GainMedalScreen> medal_screen_;
    std::shared_ptr<vexlo::Tooltip> talker_balloon_;
    std::unique_ptr<vexlo::Tooltip> quest_balloon_;
    bool farm_balloon_pending_ = false;
    std::shared_ptr<InputHandler> input_handler_;
};

// Turns the talk cursor that a quest giver set back to normal once the
// cursor moves over nothing that takes it.
class TownScreen::InputHandler : public vexlo::Control {
public:
    explicit InputHandler(TownScreen& screen) : screen_(screen) {}

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

private:
    TownScreen& screen_;
};

} // namespace tarvo::verdel
