/*
 * Lists the save slots as rows and turns a chosen row into a save. on_calculate picks up the
 * choice and either saves at once or asks first; on_show picks up the confirmed row afterwards.
 * Both paths end in save, which keeps the result and pops the screen.
 */
#include "verdel/screens/save_game_screen.h"

#include "vexlo/gui/screen_system.h"
#include "verdel/model/game_session.h"
#include "verdel/model/saved_games.h"
#include "verdel/screens/save_slot_text.h"

namespace tarvo::verdel {

SaveGameScreen::SaveGameScreen(GameSession& session)
    : SlotListScreen(session, "root/screens/save_game", "root/save_slot/@title") {
    build_slots();
}

SaveGameScreen::~SaveGameScreen() = default;

void SaveGameScreen::build_slots() {
    clear_rows();
    SavedGames* saves = session_.saved_games();
    if (!saves)
        return;
    // Row and slot index are the same number, which lets a row go straight to save; only the label
    // counts from one, so slot 0 reads "1. ".
    for (int32_t slot = 0; slot < SavedSlotList::slot_count; ++slot)
        add_row("slot_" + std::to_string(slot),
                std::to_wstring(slot + 1) + L". " + save_slot_text(saves, slot, SlotTextForm::label),
                save_slot_text(saves, slot, SlotTextForm::text), slot);
}

// Uses saved_games() without a null test, so both callers check it first.
void SaveGameScreen::save(int32_t slot) {
    saved_ = session_.saved_games()->save_slot(slot);
    screen_system().pop_screen();
}

void SaveGameScreen::on_calculate() {
    BasicScreen::on_calculate();
    const int32_t row = take_chosen_row();
    SavedGames* saves = session_.saved_games();
    if (row < 0 || size_t(row) >= slot_buttons().size() || !saves || row >= SavedSlotList::slot_count)
        return;
    // A damaged index may hold fewer records than there are slots.
    if (size_t(row) >= saves->slots().size() || saved_slot_is_empty(saves->slots()[size_t(row)]))
        save(row);
    else
        ask(row, "root/save_slot/@confirm");
}

void SaveGameScreen::on_show() {
    BasicScreen::on_show();
    const int32_t row = take_confirmed_row();
    if (row >= 0 && size_t(row) < slot_buttons().size() && session_.saved_games())
        save(row);
}

} // namespace tarvo::verdel
