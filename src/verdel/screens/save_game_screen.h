#pragma once
// The list of every save slot of the current profile to save the running
// game into: an empty slot is saved at once, a used one after "save over
// this game?". Either way the screen closes after a save; was_saved tells
// the opener whether it worked.
#include <cstdint>

#include "verdel/screens/slot_list_screen.h"

namespace tarvo::verdel {

class SaveGameScreen : public SlotListScreen {
public:
    explicit SaveGameScreen(GameSession& session);
    ~SaveGameScreen() override;

    bool was_saved() const { return saved_; }
    // Rows: the slot indexes.
    void build_slots();

protected:
    void on_show() override;
    void on_calculate() override;

private:
    // Saves into the slot and closes the screen.
    void save(int32_t slot);

    bool saved_ = false;
};

} // namespace tarvo::verdel
