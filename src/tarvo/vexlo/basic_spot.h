#pragma once
// A spot: the GUI layer's light-weight drawable, a rectangle with a visible
// flag that draws itself into a drawing context and advances in time. No
// parent, no children, no input.
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::vexlo {

class BasicSpot {
public:
    BasicSpot() = default;
    virtual ~BasicSpot() = default;
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;

    // Draws when visible.
    void draw(Kavo::Graphics* g) {
        if (visible_) on_draw(g);
    }
    // Advances also while hidden; true when the look changed.
    bool update(float dt) { return on_update(dt); }
    void set_visible(bool visible) { visible_ = visible; }
    void hide() { visible_ = false; }
    bool is_visible() const { return visible_; }
    // Tells on_moved also when the position stays.
    void set_position(const math::Point2<int>& position) {
        position_ = position;
        on_moved();
    }
    const math::Point2<int>& position() const { return position_; }
    void set_dimensions(const math::Dimensions2<int>& dimensions) {
        if (dimensions == dimensions_) return;
        dimensions_ = dimensions;
        on_resized();
    }
    const math::Dimensions2<int>& dimensions() const { return dimensions_; }

protected:
    virtual void on_draw(Kavo::Graphics* /*g*/) {}
    virtual bool on_update(float /*dt*/) { return false; }
    virtual void on_moved() {}
    virtual void on_resized() {}

private:
    math::Point2<int> position_;
    math::Dimensions2<int> dimensions_;
    bool visible_ = true;
};

} // namespace tarvo::vexlo
