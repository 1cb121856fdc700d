#pragma once
// The list of the current profile's saves to load: the autosave row and a
// row per used slot, closed up without gaps. A click asks "load this game?"
// (unless the confirmation is off) and then has the session empty the screen
// stack and bring the main menu back, which loads the save at its next step.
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

class LoadGameScreen : public vexlo::BasicScreen {
public:
    explicit LoadGameScreen(GameSession& session);
    ~LoadGameScreen() override;

    // The chosen save is loaded without the yes/no question.
    void set_no_confirmation() { no_confirmation_ = true; }
    // A row's click: 0 the autosave, n the slot n - 1; acted on at the next step.
    void choose(int32_t row) { chosen_row_ = row; }
    // The image of the game's cache named by the value becomes the background.
    void set_background(const std::string& name);
    void build_slots();

    const std::vector<std::shared_ptr<vexlo::StringButton>>& slot_buttons() const { return slot_buttons_; }
    const std::vector<std::shared_ptr<TextSpotProp>>& slot_texts() const { return slot_texts_; }
    vexlo::TextSpot& no_slots_text() const { return no_slots_text_.spot(); }
    vexlo::StringButton& back_button() { return back_button_; }
    MessageScreen* confirmation() const { return confirmation_.get(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_cancel() override;
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    void load(int32_t save_number);

    GameSession& session_;
    TextSpotProp title_;
    TextSpotProp no_slots_text_;
    vexlo::StringButton back_button_;
    FaderPushScreenEffect fader_;
    int32_t chosen_row_ = -1;
    int32_t waiting_row_ = -1;
    ScreenHolder<MessageScreen> confirmation_;
    std::vector<std::shared_ptr<vexlo::StringButton>> slot_buttons_;
    std::vector<std::shared_ptr<TextSpotProp>> slot_texts_;
    bool no_confirmation_ = false;
    // Last, so that its updater goes first.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
