/*
 * Keeps events from the hidden screen and forwards drawing to the current effect, noting each such
 * drawing so that the screen knows when to step.
 */
#include "vexlo/screens/push_screen_effect.h"

namespace tarvo::vexlo {

void PushScreenEffectControl::set_effect(PushScreenEffect* effect) {
    effect_ = effect;
    drawn_ = false;
}

AcceptResult PushScreenEffectControl::accepts_event(const events::Event&) { return AcceptResult(true); }

ProcessResult PushScreenEffectControl::process_event(const events::Event&) { return ProcessResult(true); }

void PushScreenEffectControl::on_draw(Kavo::Graphics& g) {
    if (!effect_)
        return;
    drawn_ = true;
    effect_->draw(g);
}

} // namespace tarvo::vexlo
