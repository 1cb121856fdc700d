#pragma once
// A click-menu button of the ridges shop entry: a controls holder that, sent
// to a new place, fades out, jumps there and fades in again. While it fades
// it draws one picture of itself taken once per move, not its children.
#include <memory>

#include "tarvo/math/point2.h"
#include "verdel/controls/controls_holder.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::verdel {

class ShopButtonCtrl : public ControlsHolder {
public:
    ShopButtonCtrl();
    ~ShopButtonCtrl() override;

    // Fades out, moves there at fade 0 and fades in; the current target does nothing.
    void set_target(const math::Point2<int>& point);
    // Advances the fade by dt seconds.
    void update(float dt);

    const math::Point2<int>& target() const { return target_; }
    // 0 invisible to 1 opaque.
    float fade() const { return fade_; }
    // Negative while fading out.
    float fade_speed() const { return fade_speed_; }
    // True while the button draws its picture instead of its children.
    bool is_fading() const { return picture_ != nullptr; }

    void on_draw(Kavo::Graphics& g) override;

private:
    math::Point2<int> target_;
    float fade_ = 1;
    float fade_speed_ = 8;
    bool picture_wanted_ = false;
    std::unique_ptr<Kavo::MemoryImage> picture_;
};

} // namespace tarvo::verdel
