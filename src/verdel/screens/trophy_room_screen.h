#pragma once
// Every medal of the profile at its current level, with the level's title as
// a tooltip, a hover picture, and sparkles for five seconds on medals earned
// since the last visit (with 3D acceleration). Building the room clears the
// medals' new flags.
#include <list>
#include <memory>

#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/static_particles.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/medal_static_image.h"
#include "verdel/progress/medal.h"
#include "verdel/screens/fader_push_screen_effect.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class GameSession;

class TrophyRoomScreen : public vexlo::BasicScreen {
public:
    struct MedalData {
        std::shared_ptr<Medal> medal;
        std::shared_ptr<MedalStaticImage> image;
        std::shared_ptr<vexlo::PropertyControlHolder> holder;
        vexlo::StaticParticles particles;
    };

    TrophyRoomScreen(GameSession& session, const MedalList& medals);
    ~TrophyRoomScreen() override;

    void close();

    const std::list<std::shared_ptr<MedalData>>& medals() const { return medals_; }
    Kavo::Image* background() const { return background_; }
    float particle_time() const { return particle_time_; }
    vexlo::StringButton& back_button() { return back_button_; }

protected:
    void on_calculate() override;
    void on_draw(Kavo::Graphics& g) override;
    void on_cancel() override { close(); }
    void on_accept() override { close(); }
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    void add_medal(const std::shared_ptr<Medal>& medal);
    bool accelerated() const;

    GameSession& session_;
    float step_seconds_;
    vexlo::StringButton back_button_;
    float particle_time_ = 5.0f;
    std::list<std::shared_ptr<MedalData>> medals_;
    Kavo::Image* background_ = nullptr;
    FaderPushScreenEffect fader_;
    // Last, so that its updaters go before what they touch.
    vexlo::VexloPropertyHolder properties_;
};

} // namespace tarvo::verdel
