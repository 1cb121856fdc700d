/*
 * Moves a button by fading it out, jumping at zero and fading it back in. The sign of fade_speed_
 * is the direction; at rest it is positive, which lets set_target() start a fade-out by flipping
 * it. update() must be called repeatedly to carry the move through.
 */
#include "verdel/controls/shop_button_ctrl.h"

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "verdel/controls/popup_animation.h"

namespace tarvo::verdel {

ShopButtonCtrl::ShopButtonCtrl() = default;

ShopButtonCtrl::~ShopButtonCtrl() = default;

void ShopButtonCtrl::set_target(const math::Point2<int>& point) {
    if (point == target_)
        return;
    // A fade-out already running goes on; a fade-in turns round at once.
    if (fade_speed_ > 0)
        fade_speed_ = -fade_speed_;
    // During a fade-out this just redirects the pending jump, so the latest target wins.
    target_ = point;
    if (!picture_)
        picture_wanted_ = true;
}

void ShopButtonCtrl::update(float dt) {
    if (!picture_ && !picture_wanted_)
        return;
    if (picture_wanted_) {
        picture_wanted_ = false;
        set_children_visible(true);
        // The old picture must go first, or on_draw() would paint it instead of the children.
        picture_.reset();
        picture_ = snapshot(*this);
        set_children_visible(false);
    }
    // At speed 8 each direction takes an eighth of a second.
    fade_ += fade_speed_ * dt;
    if (fade_ <= 0) {
        // Invisible now: jump, then take a fresh picture at the new place.
        fade_ = 0;
        fade_speed_ = -fade_speed_;
        set_position(target_);
        picture_wanted_ = true;
    } else if (fade_ >= 1) {
        fade_ = 1;
        picture_.reset();
        set_children_visible(true);
    }
    mark_dirty();
}

void ShopButtonCtrl::on_draw(Kavo::Graphics& g) {
    if (!picture_) {
        ControlsHolder::on_draw(g);
        return;
    }
    if (!g.mDestImage)
        return;
    g.mDestImage->Blt(picture_.get(), int(g.mTransX), int(g.mTransY),
                      Kavo::Rect(0, 0, picture_->GetWidth(), picture_->GetHeight()),
                      Kavo::Color(255, 255, 255, int(fade_ * 255)), Kavo::DRAWMODE_NORMAL);
}

} // namespace tarvo::verdel
