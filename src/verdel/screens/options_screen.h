#pragma once
// The player's options: music and sound volume sliders, four check boxes
// (full screen, 3D acceleration, custom cursor, game warnings), OK and
// Credits. Every way out (OK, Enter, Esc) saves and applies the options.
#include <array>

#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/slidebar.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace tarvo::verdel {

class GameSession;

class OptionsScreen : public vexlo::BasicScreen {
public:
    explicit OptionsScreen(GameSession& session);
    ~OptionsScreen() override;

    // Save and apply, pop, and put the system cursor where it is so that it is applied again.
    void accept();
    // The six option setters from the controls, then apply_options.
    void save_and_apply();
    void on_music_volume(int percent);
    void on_sound_volume(int percent);

    vexlo::Slidebar& music_slider() { return music_slider_; }
    vexlo::Slidebar& sound_slider() { return sound_slider_; }
    vexlo::ImageCheckButton& full_screen_box() { return full_screen_box_; }
    vexlo::ImageCheckButton& acceleration_box() { return acceleration_box_; }
    vexlo::ImageCheckButton& custom_cursor_box() { return custom_cursor_box_; }
    vexlo::ImageCheckButton& game_warnings_box() { return game_warnings_box_; }
    vexlo::StringButton& credits_button() { return credits_button_; }

protected:
    void on_cancel() override { accept(); }
    void on_accept() override { accept(); }
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    GameSession& session_;
    vexlo::Slidebar music_slider_;
    vexlo::Slidebar sound_slider_;
    vexlo::ImageCheckButton full_screen_box_;
    vexlo::ImageCheckButton acceleration_box_;
    vexlo::ImageCheckButton custom_cursor_box_;
    vexlo::ImageCheckButton game_warnings_box_;
    vexlo::StringButton ok_button_;
    vexlo::StringButton credits_button_;
    std::array<TextSpotProp, 7> texts_;
    FaderPushScreenEffect fader_;
    int sample_sound_ = 0;
    int sample_music_ = -1;
    // Last, so that their updaters go before what they touch.
    std::array<vexlo::VexloPropertyHolder, 4> box_properties_;
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
