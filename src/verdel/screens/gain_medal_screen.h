#pragma once
// The short celebration of a medal level just earned, over the screen that
// noticed it: the medal's picture drops in and bounces, its title slides in
// from one side, then the back button shows. Esc and Enter close it at any
// time.
#include <cstdint>
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace tarvo::verdel {

class GameSession;
class Medal;

class GainMedalScreen : public vexlo::BasicScreen {
public:
    // The medal's level has been raised already.
    GainMedalScreen(GameSession& session, std::shared_ptr<Medal> medal);
    ~GainMedalScreen() override;

    // One step of the drop and the slide; dt in seconds.
    void animate(float dt);
    void close();

    vexlo::StringButton& back_button() { return back_button_; }
    vexlo::ImageSpot& medal_picture() { return medal_picture_; }
    vexlo::TextSpot& medal_text() const { return medal_text_.spot(); }
    int32_t from_right() const { return from_right_; }
    bool text_phase() const { return text_phase_; }
    float text_position() const { return text_position_; }

protected:
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;
    void on_cancel() override { close(); }
    void on_accept() override { close(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    vexlo::StringButton back_button_;
    Kavo::MemoryImage backdrop_;
    float step_seconds_;
    float drop_position_ = 0.0f;
    float text_position_ = -0.5f;
    float drop_speed_ = 0.0f;
    float text_speed_ = 0.0f;
    bool text_phase_ = false;
    int32_t from_right_ = 0;
    vexlo::ImageSpot medal_picture_;
    TextSpotProp medal_text_;
    TextSpotProp header_text_;
    FaderPushScreenEffect fader_;
};

// The step of the game screen, the farm shop, the bouquets, the town and the
// world map for the game's queue of gained medals: takes the first name;
// a medal of the profile that can still gain rises one level and is shown
// modally in a new screen put into `holder`. A name not in the list, or of a
// medal at its last level, is dropped without a screen. The medal named
// `raised` rose already when it was queued: it is shown as it is. True when
// a screen was pushed.
bool show_gained_medal(GameSession& session, ScreenHolder<GainMedalScreen>& holder, const std::string& raised = {});

} // namespace tarvo::verdel
