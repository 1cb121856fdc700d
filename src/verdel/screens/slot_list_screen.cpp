/*
 * Turns clicks on slot rows into plain row numbers that a derived list collects. A click or a
 * question leaves its result in a member, and the two take functions hand that over once and set
 * it back to -1. Rows are two parallel vectors filled together by add_row() and emptied together
 * by clear_rows(), so the same index gives the button and its text.
 */
#include "verdel/screens/slot_list_screen.h"

#include "tarvo/properties/value_updater.h"
#include "verdel/model/app.h"
#include "verdel/model/game_session.h"
#include "verdel/screens/cached_background.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

SlotListScreen::SlotListScreen(GameSession& session, const std::string& path, const std::string& title_key)
    : BasicScreen(session.app()->farm_screen_system(), path),
      session_(session),
      path_(path),
      title_(control(), path + "/title", "common"),
      back_button_({control(), path + "/back", "root/button_styles/normal", nullptr}),
      fader_(*this, *session.app(), 0.25f),
      properties_(path, false) {
    title_.spot().set_text(skin_text(title_key));
    back_button_.set_label(skin_text("root/button/back/@label"));
    back_button_.set_on_click([this] { on_cancel(); });
    // The outer call applies the value read now; the lambda applies a value that changes while the
    // screen exists.
    set_background(properties_.value("background", "", properties::make_callback_updater<const std::string&>(
                                                           [this](const std::string& v) { set_background(v); })));
}

SlotListScreen::~SlotListScreen() = default;

void SlotListScreen::set_background(const std::string& name) { set_cached_background(*this, name); }

void SlotListScreen::add_row(const std::string& slot_path, const std::wstring& label, const std::wstring& text,
                             int32_t row) {
    // With the slot path "3" the button reads its properties at "<path>/slots/3" and the text at
    // "<path>/slots/3_text".
    const std::string path = path_ + "/slots/" + slot_path;
    auto button = std::make_shared<vexlo::StringButton>(
        vexlo::StringButton::Params{control(), path, "root/button_styles/normal", nullptr});
    button->disable_size_property();
    button->set_label(label);
    // The click just stores the number, so the rows are not rebuilt from inside a button's own
    // handler.
    button->set_on_click([this, row] { choose(row); });
    slot_buttons_.push_back(std::move(button));
    auto spot = std::make_shared<TextSpotProp>(control(), path + "_text", "common");
    spot->spot().set_text(text);
    slot_texts_.push_back(std::move(spot));
}

void SlotListScreen::clear_rows() {
    slot_buttons_.clear();
    slot_texts_.clear();
}

int32_t SlotListScreen::take_chosen_row() { return std::exchange(chosen_row_, -1); }

void SlotListScreen::ask(int32_t row, const std::string& question_key) {
    waiting_row_ = row;
    // The callback is empty because the answer is read later through get_answer().
    MessageScreen& question =
        confirmation_.emplace<MessageScreen>(*session_.app(), 1, skin_text(question_key), [](int32_t) {});
    screen_system().push_modal_screen(&question);
}

int32_t SlotListScreen::take_confirmed_row() {
    if (!confirmation_)
        return -1;
    int32_t answer = 0;
    // The row and the question are dropped whatever the answer, so a second call returns -1.
    // Calling this before there is an answer also gives up the question.
    const bool yes = confirmation_->get_answer(answer) && answer == MessageScreen::yes;
    const int32_t row = std::exchange(waiting_row_, -1);
    confirmation_.reset();
    return yes ? row : -1;
}

void SlotListScreen::on_cancel() { screen_system().pop_screen(); }

void SlotListScreen::on_draw(Kavo::Graphics& g) {
    title_.spot().draw(&g);
    for (const auto& text : slot_texts_)
        text->spot().draw(&g);
}

} // namespace tarvo::verdel
