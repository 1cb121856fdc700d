#include "verdel/screens/save_game_screen.h"

#include "tarvo/properties/value_updater.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/save_slot_text.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string screen_path = "root/screens/save_game";

} // namespace

SaveGameScreen::SaveGameScreen(GameSession& session)
    : BasicScreen(session.app()->farm_screen_system(), screen_path),
      session_(session),
      title_(control(), screen_path + "/title", "common"),
      back_button_({control(), screen_path + "/back", "root/button_styles/normal", nullptr}),
      fader_(*this, *session.app(), 0.25f),
      properties_(screen_path, false) {
    title_.spot().set_text(skin_text("root/save_slot/@title"));
    back_button_.set_label(skin_text("root/button/back/@label"));
    back_button_.set_on_click([this] { on_cancel(); });
    set_background(properties_.value("background", "", properties::make_callback_updater<const std::string&>(
                                                           [this](const std::string& v) { set_background(v); })));
    build_slots();
}

SaveGameScreen::~SaveGameScreen() = default;

void SaveGameScreen::set_background(const std::string& name) { set_cached_background(*this, name); }

void SaveGameScreen::build_slots() {
    slot_buttons_.clear();
    slot_texts_.clear();
    SavedGames* saves = session_.saved_games();
    if (!saves)
        return;
    for (int32_t slot = 0; slot < SavedSlotList::slot_count; ++slot)
        add_slot_row(control(), screen_path + "/slots/slot_" + std::to_string(slot),
                     std::to_wstring(slot + 1) + L". " + save_slot_text(saves, slot, SlotTextForm::label),
                     save_slot_text(saves, slot, SlotTextForm::text), [this, slot] { choose(slot); }, slot_buttons_,
                     slot_texts_);
}

void SaveGameScreen::save(int32_t slot) {
    saved_ = session_.saved_games()->save_slot(slot);
    screen_system().pop_screen();
}

void SaveGameScreen::on_calculate() {
    BasicScreen::on_calculate();
    const int32_t row = chosen_row_;
    chosen_row_ = -1;
    SavedGames* saves = session_.saved_games();
    if (row < 0 || size_t(row) >= slot_buttons_.size() || !saves || row >= SavedSlotList::slot_count)
        return;
    if (saved_slot_is_empty(saves->slots()[size_t(row)])) {
        save(row);
        return;
    }
    waiting_row_ = row;
    MessageScreen& question = confirmation_.reset(
        std::make_unique<MessageScreen>(*session_.app(), 1, skin_text("root/save_slot/@confirm"), [](int32_t) {}));
    screen_system().push_modal_screen(&question);
}

void SaveGameScreen::on_show() {
    BasicScreen::on_show();
    if (!confirmation_)
        return;
    int32_t answer = 0;
    if (confirmation_->get_answer(answer) && answer == MessageScreen::yes && waiting_row_ >= 0 &&
        size_t(waiting_row_) < slot_buttons_.size() && session_.saved_games())
        save(waiting_row_);
    waiting_row_ = -1;
    confirmation_.reset();
}

void SaveGameScreen::on_cancel() { screen_system().pop_screen(); }

void SaveGameScreen::on_draw(Kavo::Graphics& g) {
    title_.spot().draw(&g);
    for (const auto& text : slot_texts_)
        text->spot().draw(&g);
}

} // namespace tarvo::verdel
