/*
 * Fades a screen in by drawing a still picture of it at rising opacity. Taking the picture sets
 * the opacity to zero, each step raises it, and drawing reads it, so the start comes first. The
 * image is borrowed from the App's spare one and handed back at the end.
 */
#include "verdel/screens/fader_push_screen_effect.h"

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/create_screen_image.h"
#include "verdel/model/app.h"

namespace tarvo::verdel {

// The speed is opacity per second, so the duration must not be zero: 0.25 seconds gives 4, and a
// 10 ms step then adds 0.04.
FaderPushScreenEffect::FaderPushScreenEffect(vexlo::BasicScreen& screen, App& app, float duration_seconds)
    : PushScreenEffect(screen),
      app_(app),
      step_seconds_(float(app.update_step()) / 1000.0f),
      speed_(1.0f / duration_seconds) {}

FaderPushScreenEffect::~FaderPushScreenEffect() = default;

void FaderPushScreenEffect::start() {
    alpha_ = 0.0f;
    const math::Dimensions2<int> size = screen().dimensions();
    snapshot_ = vexlo::create_screen_image(screen(), app_.take_spare_screen_image(size.width(), size.height()));
}

bool FaderPushScreenEffect::step() {
    alpha_ += speed_ * step_seconds_;
    if (alpha_ > 1.0f)
        alpha_ = 1.0f;
    return alpha_ < 1.0f;
}

void FaderPushScreenEffect::draw(Kavo::Graphics& g) {
    // Only a modal screen has a shade below it to fade in.
    const float shade = screen().is_modal() ? screen().shade_alpha() : 0.0f;
    // The added half rounds to nearest: a shade of 0.5 at half fade gives 64.25, drawn as 64.
    const int shade_alpha = int(shade * alpha_ * 255.0f + 0.5f);
    if (shade_alpha > 0) {
        const Kavo::Color previous = g.GetColor();
        g.SetColor(Kavo::Color(0, 0, 0, shade_alpha));
        g.FillRect(0, 0, app_.mWidth, app_.mHeight);
        g.SetColor(previous);
    }
    if (!snapshot_ || g.mDestImage == nullptr)
        return;
    const int width = snapshot_->GetWidth();
    const int height = snapshot_->GetHeight();
    g.mDestImage->Blt(snapshot_.get(), app_.mWidth / 2 - width / 2, app_.mHeight / 2 - height / 2,
                      Kavo::Rect(0, 0, width, height), Kavo::Color(255, 255, 255, int(alpha_ * 255.0f + 0.5f)),
                      Kavo::DRAWMODE_NORMAL);
}

void FaderPushScreenEffect::finish() {
    // The move empties the pointer, so a second call does nothing.
    if (snapshot_)
        app_.keep_spare_screen_image(std::move(snapshot_));
}

} // namespace tarvo::verdel
