#pragma once
// The status panel: day, money, water, products and experience of the game,
// with the menu and quest-journal buttons. It never opens the game menu
// itself: its menu button raises a flag that the owning screen polls.
#include <string>

#include "tarvo/math/point2.h"

namespace tarvo::vexlo {
class Control;
}

namespace tarvo::verdel {

class Game;

// Stand-in: only the menu flag and the quest button's glyph are kept; no
// counters, pictures or buttons are shown yet.
class ItemStatControl {
public:
    ItemStatControl(vexlo::Control* parent, Game* game);
    ~ItemStatControl();
    void update(float dt);
    bool menu_requested() const { return menu_requested_; }
    void clear_menu_request() { menu_requested_ = false; }
    // The menu button's handler.
    void on_menu_button() { menu_requested_ = true; }
    // "w" while the game's quest journal has unread news, "q" otherwise.
    void update_quest_button();
    const std::string& quest_button_label() const { return quest_button_label_; }
    // The money counter's position.
    math::Point2<int> counter_position() const;
    // The centre of the item picture.
    math::Point2<int> item_target_point() const;

private:
    Game* game_;
    bool menu_requested_ = false;
    std::string quest_button_label_ = "q";
};

} // namespace tarvo::verdel
