#include "verdel/controls/item_stat_control.h"

#include "verdel/model/game.h"

namespace tarvo::verdel {

ItemStatControl::ItemStatControl(vexlo::Control*, Game* game) : game_(game) {}

void ItemStatControl::update_quest_button() {
    if (!game_)
        return;
    const bool unread = game_->quest_journal().has_unread();
    if (unread && quest_button_label_ == "q")
        quest_button_label_ = "w";
    else if (!unread && quest_button_label_ == "w")
        quest_button_label_ = "q";
}

} // namespace tarvo::verdel
