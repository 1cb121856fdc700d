#pragma once
// The transition of every game screen: the screen's picture fades in from
// nothing over the screens below, and a modal screen's shade fades in with it.
// The screen owns the effect and returns it from create_effect.
#include <memory>

#include "vexlo/screens/push_screen_effect.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::verdel {

class App;

class FaderPushScreenEffect : public vexlo::PushScreenEffect {
public:
    FaderPushScreenEffect(vexlo::BasicScreen& screen, App& app, float duration_seconds);
    ~FaderPushScreenEffect() override;

    // Takes the screen's picture; the fade starts from nothing.
    void start() override;
    // Adds one step's share of the duration; true while the fade is below full.
    bool step() override;
    // The shade's black and the picture, both at the fade's opacity; allocates nothing.
    void draw(Kavo::Graphics& g) override;
    // Lets the picture go.
    void finish() override;

    float alpha() const { return alpha_; }
    const Kavo::MemoryImage* snapshot() const { return snapshot_.get(); }

private:
    App& app_;
    float step_seconds_;
    std::unique_ptr<Kavo::MemoryImage> snapshot_;
    float alpha_ = 0.0f;
    float speed_;
};

} // namespace tarvo::verdel
