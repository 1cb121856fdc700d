#pragma once
// The light-weight drawable of the GUI layer: a rectangle with a visible flag
// that its owner moves, updates and draws. No parent, no children, no input.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Rect;
} // namespace Kavo

namespace tarvo::vexlo {

class BasicSpot {
public:
    BasicSpot();
    virtual ~BasicSpot();
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;

    // Calls on_draw only while visible.
    void draw(Kavo::Graphics* g);
    // Calls on_update whether visible or not: hidden animations keep running.
    bool update(float dt);

    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_visible() const;

    // Calls on_moved even when the position is unchanged.
    void set_position(const math::Point2<int>& position);
    const math::Point2<int>& position() const;
    // Calls on_resized only when the size changes.
    void set_dimensions(const math::Dimensions2<int>& dimensions);
    const math::Dimensions2<int>& dimensions() const;
    // Moves and resizes together: on_moved first, then on_resized, each only when its half changed.
    void set_rect(const Kavo::Rect& rect);

protected:
    virtual void on_draw(Kavo::Graphics* /*g*/) {}
    // True when the spot's look changed.
    virtual bool on_update(float /*dt*/) { return false; }
    virtual void on_moved() {}
    virtual void on_resized() {}

private:
    // Held inline: spots are made by the hundred when a farm loads.
    math::Point2<int> position_;
    math::Dimensions2<int> dimensions_;
    bool visible_ = true;
};

// The decimal text of `value`, zero-filled on the left to at least five
// characters (the fill goes before a minus sign): numbers repeated keys.
std::string to_padded_string(int value);

} // namespace tarvo::vexlo
