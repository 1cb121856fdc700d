#pragma once
// The difficulty of a new game, casual or hardcore, and a check box for the
// tutorial hints, checked for a profile new to the mode. Checking it also
// lets the profile see every hint again. Esc and Enter do nothing: a
// difficulty must be chosen.
#include <cstdint>
#include <functional>
#include <string>

#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class SelectDifficultScreen : public vexlo::BasicScreen {
public:
    explicit SelectDifficultScreen(GameSession& session);
    ~SelectDifficultScreen() override;

    // Run after a choice, once the screen asked for its pop; may be empty.
    void set_on_select(std::function<void()> on_select) { on_select_ = std::move(on_select); }
    // 0 casual, 1 hardcore: the tutorial flag, the difficulty, the pop, the handler.
    void choose(int32_t difficulty);
    // The image of the game's cache named by the value becomes the background.
    void set_background(const std::string& name);

    vexlo::StringButton& casual_button() { return casual_button_; }
    vexlo::StringButton& hardcore_button() { return hardcore_button_; }
    vexlo::ImageCheckButton& tutorial_box() { return tutorial_box_; }
    vexlo::TextSpot& header() const { return header_.spot(); }

protected:
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    GameSession& session_;
    std::function<void()> on_select_;
    TextSpotProp header_;
    vexlo::StringButton casual_button_;
    vexlo::StringButton hardcore_button_;
    vexlo::ImageCheckButton tutorial_box_;
    TextSpotProp tutorial_caption_;
    FaderPushScreenEffect fader_;
    // Last, so that its updaters go first.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
