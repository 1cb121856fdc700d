#include "verdel/screens/load_game_screen.h"

#include "tarvo/properties/value_updater.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/save_slot_text.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string screen_path = "root/screens/load_game";
const std::string saves_mode = "adventure";

} // namespace

LoadGameScreen::LoadGameScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), screen_path),
      session_(session),
      title_(control(), screen_path + "/title", "common"),
      no_slots_text_(control(), screen_path + "/no_slots_text", "common"),
      back_button_({control(), screen_path + "/back", "root/button_styles/normal", nullptr}),
      fader_(*this, *session.app(), 0.25f),
      properties_(screen_path, false) {
    title_.spot().set_text(skin_text("root/load_slot/@title"));
    back_button_.set_label(skin_text("root/button/back/@label"));
    back_button_.set_on_click([this] { on_cancel(); });
    set_background(properties_.value("background", "", properties::make_callback_updater<const std::string&>(
                                                           [this](const std::string& v) { set_background(v); })));
    SavedGames* saves = session.saved_games();
    if (saves && !saves->has_autosave(saves_mode) && !saves->slots().has_used_slot()) {
        no_slots_text_.spot().set_text(skin_text("root/load_slot/@no_slots"));
        no_slots_text_.spot().set_visible(true);
        return;
    }
    no_slots_text_.spot().hide();
    build_slots();
}

LoadGameScreen::~LoadGameScreen() = default;

void LoadGameScreen::set_background(const std::string& name) { set_cached_background(*this, name); }

void LoadGameScreen::build_slots() {
    slot_buttons_.clear();
    slot_texts_.clear();
    SavedGames* saves = session_.saved_games();
    if (!saves)
        return;
    const std::string slots_path = screen_path + "/slots/slot_";
    add_slot_row(control(), slots_path + "autosave", skin_text("root/load_slot/@autosave"),
                 save_slot_text(saves, -1, SlotTextForm::text), [this] { choose(0); }, slot_buttons_, slot_texts_);
    int position = 0;
    for (int32_t number = 1; number <= SavedSlotList::slot_count; ++number) {
        if (saved_slot_is_empty(saves->slots()[size_t(number - 1)]))
            continue;
        add_slot_row(control(), slots_path + std::to_string(position++),
                     std::to_wstring(number) + L". " + save_slot_text(saves, number - 1, SlotTextForm::label),
                     save_slot_text(saves, number - 1, SlotTextForm::text), [this, number] { choose(number); },
                     slot_buttons_, slot_texts_);
    }
}

void LoadGameScreen::load(int32_t save_number) {
    session_.return_to_screen();
    session_.set_pending_load(save_number);
}

void LoadGameScreen::on_calculate() {
    BasicScreen::on_calculate();
    if (chosen_row_ != -1) {
        if (no_confirmation_) {
            load(chosen_row_);
        } else {
            waiting_row_ = chosen_row_;
            MessageScreen& question = confirmation_.reset(std::make_unique<MessageScreen>(
                *session_.app(), 1, skin_text("root/load_slot/@confirm"), [](int32_t) {}));
            screen_system().push_modal_screen(&question);
        }
    }
    chosen_row_ = -1;
}

void LoadGameScreen::on_show() {
    BasicScreen::on_show();
    if (!confirmation_)
        return;
    int32_t answer = 0;
    if (confirmation_->get_answer(answer) && answer == MessageScreen::yes)
        load(waiting_row_);
    waiting_row_ = -1;
    confirmation_.reset();
}

void LoadGameScreen::on_cancel() { screen_system().pop_screen(); }

void LoadGameScreen::on_draw(Kavo::Graphics& g) {
    no_slots_text_.spot().draw(&g);
    title_.spot().draw(&g);
    for (const auto& text : slot_texts_)
        text->spot().draw(&g);
}

} // namespace tarvo::verdel
