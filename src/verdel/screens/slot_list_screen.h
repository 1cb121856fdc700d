#pragma once
// What the load and save lists share: the title, the back button (and Esc)
// that close the list, a row per slot (a button and its text) whose click
// is acted on at the next step, the yes/no question a row may ask, and the
// background named by the language property "background" of the path.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/message_screen.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;

class SlotListScreen : public vexlo::BasicScreen {
public:
    ~SlotListScreen() override;

    // A row's click; acted on at the next step.
    void choose(int32_t row) { chosen_row_ = row; }
    // The image of the game's cache named by the value becomes the background.
    void set_background(const std::string& name);

    const std::vector<std::shared_ptr<vexlo::StringButton>>& slot_buttons() const { return slot_buttons_; }
    const std::vector<std::shared_ptr<TextSpotProp>>& slot_texts() const { return slot_texts_; }
    vexlo::StringButton& back_button() { return back_button_; }
    MessageScreen* confirmation() const { return confirmation_.get(); }

protected:
    // `title_key`: the strings key of the title.
    SlotListScreen(GameSession& session, const std::string& path, const std::string& title_key);

    // A row at the path below the screen's "/slots/", clicked as `row`.
    void add_row(const std::string& slot_path, const std::wstring& label, const std::wstring& text, int32_t row);
    void clear_rows();
    // The row clicked since the last step, forgotten; -1 for none.
    int32_t take_chosen_row();
    // Remembers the row and asks the question of the strings key.
    void ask(int32_t row, const std::string& question_key);
    // The row the question was about when it was answered yes, else -1; the question is let go.
    int32_t take_confirmed_row();

    void on_cancel() override;
    // The title, then every slot text.
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

    GameSession& session_;

private:
    std::string path_;
    TextSpotProp title_;
    vexlo::StringButton back_button_;
    FaderPushScreenEffect fader_;
    int32_t chosen_row_ = -1;
    int32_t waiting_row_ = -1;
    ScreenHolder<MessageScreen> confirmation_;
    std::vector<std::shared_ptr<vexlo::StringButton>> slot_buttons_;
    std::vector<std::shared_ptr<TextSpotProp>> slot_texts_;
    // Last, so that its updater goes first.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
