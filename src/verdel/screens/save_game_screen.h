#pragma once
// The list of every save slot of the current profile to save the running
// game into: an empty slot is saved at once, a used one after "save over
// this game?". Either way the screen closes after a save; was_saved tells
// the opener whether it worked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/vexlo/gui/string_button.h"
#include "tarvo/vexlo/screens/basic_screen.h"
#include "tarvo/vexlo/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;

class SaveGameScreen : public vexlo::BasicScreen {
public:
    explicit SaveGameScreen(GameSession& session);
    ~SaveGameScreen() override;

    bool was_saved() const { return saved_; }
    // A row's click: the slot index; acted on at the next step.
    void choose(int32_t row) { chosen_row_ = row; }
    // The image of the game's cache named by the value becomes the background.
    void set_background(const std::string& name);
    void build_slots();

    const std::vector<std::shared_ptr<vexlo::StringButton>>& slot_buttons() const { return slot_buttons_; }
    const std::vector<std::shared_ptr<TextSpotProp>>& slot_texts() const { return slot_texts_; }
    vexlo::StringButton& back_button() { return back_button_; }
    MessageScreen* confirmation() const { return confirmation_.get(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_cancel() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    // Saves into the slot and closes the screen.
    void save(int32_t slot);

    GameSession& session_;
    TextSpotProp title_;
    vexlo::StringButton back_button_;
    FaderPushScreenEffect fader_;
    int32_t chosen_row_ = -1;
    int32_t waiting_row_ = -1;
    ScreenHolder<MessageScreen> confirmation_;
    std::vector<std::shared_ptr<vexlo::StringButton>> slot_buttons_;
    std::vector<std::shared_ptr<TextSpotProp>> slot_texts_;
    bool saved_ = false;
    // Last, so that its updater goes first.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
