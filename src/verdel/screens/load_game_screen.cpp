/*
 * Fills the slot list with the saves that can be loaded and turns the chosen row into a pending
 * load on the session. A click is picked up in on_calculate(); it either loads at once or opens a
 * question, whose confirmed row on_show() takes when this screen is shown again.
 */
#include "verdel/screens/load_game_screen.h"

#include "verdel/model/game_session.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/save_slot_text.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string load_game_screen_path = "root/screens/load_game";
const std::string saves_mode = "adventure";

} // namespace

LoadGameScreen::LoadGameScreen(GameSession& session)
    : SlotListScreen(session, load_game_screen_path, "root/load_slot/@title"),
      no_slots_text_(control(), load_game_screen_path + "/no_slots_text", "common") {
    SavedGames* saves = session.saved_games();
    // Without a saves object this test fails too: build_slots() then leaves the list empty and no
    // message appears.
    if (saves && !saves->has_autosave(saves_mode) && !saves->slots().has_used_slot()) {
        no_slots_text_.spot().set_text(skin_text("root/load_slot/@no_slots"));
        no_slots_text_.spot().set_visible(true);
        return;
    }
    no_slots_text_.spot().hide();
    build_slots();
}

LoadGameScreen::~LoadGameScreen() = default;

void LoadGameScreen::build_slots() {
    clear_rows();
    SavedGames* saves = session_.saved_games();
    if (!saves)
        return;
    add_row("slot_autosave", skin_text("root/load_slot/@autosave"), save_slot_text(saves, -1, SlotTextForm::text), 0);
    int position = 0;
    for (int32_t number = 1; number <= SavedSlotList::slot_count; ++number) {
        // A damaged index may hold fewer records than there are slots.
        if (size_t(number - 1) >= saves->slots().size() || saved_slot_is_empty(saves->slots()[size_t(number - 1)]))
            continue;
        // Row names count the rows shown, labels and row values keep the real slot number. With
        // slots 2 and 5 used, "slot_0" carries 2 and "slot_1" carries 5.
        add_row("slot_" + std::to_string(position++),
                std::to_wstring(number) + L". " + save_slot_text(saves, number - 1, SlotTextForm::label),
                save_slot_text(saves, number - 1, SlotTextForm::text), number);
    }
}

void LoadGameScreen::load(int32_t save_number) {
    session_.return_to_screen();
    session_.set_pending_load(save_number);
}

void LoadGameScreen::on_calculate() {
    BasicScreen::on_calculate();
    // Row 0 is the autosave, so "nothing chosen" has to be tested as -1, not as zero.
    const int32_t row = take_chosen_row();
    if (row == -1)
        return;
    if (no_confirmation_)
        load(row);
    else
        ask(row, "root/load_slot/@confirm");
}

void LoadGameScreen::on_show() {
    BasicScreen::on_show();
    if (const int32_t row = take_confirmed_row(); row != -1)
        load(row);
}

void LoadGameScreen::on_draw(Kavo::Graphics& g) {
    no_slots_text_.spot().draw(&g);
    SlotListScreen::on_draw(g);
}

} // namespace tarvo::verdel
