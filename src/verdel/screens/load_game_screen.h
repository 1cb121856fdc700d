#pragma once
// The list of the current profile's saves to load: the autosave row and a
// row per used slot, closed up without gaps. A click asks "load this game?"
// (unless the confirmation is off) and then has the session empty the screen
// stack and bring the main menu back, which loads the save at its next step.
#include <cstdint>

#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/slot_list_screen.h"

namespace tarvo::verdel {

class LoadGameScreen : public SlotListScreen {
public:
    explicit LoadGameScreen(GameSession& session);
    ~LoadGameScreen() override;

    // The chosen save is loaded without the yes/no question.
    void set_no_confirmation() { no_confirmation_ = true; }
    // Rows: 0 the autosave, n the slot n - 1.
    void build_slots();

    vexlo::TextSpot& no_slots_text() const { return no_slots_text_.spot(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void load(int32_t save_number);

    TextSpotProp no_slots_text_;
    bool no_confirmation_ = false;
};

} // namespace tarvo::verdel
