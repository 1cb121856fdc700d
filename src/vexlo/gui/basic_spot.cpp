/*
 * Keeps a spot's rectangle and visible flag, and tells subclasses of moves and size changes
 * through hooks that run after the new values are stored.
 */
#include "vexlo/gui/basic_spot.h"

#include <iomanip>
#include <sstream>

#include "kavo/graphics/rect.h"

namespace tarvo::vexlo {

BasicSpot::BasicSpot() = default;
BasicSpot::~BasicSpot() = default;

void BasicSpot::draw(Kavo::Graphics* g) {
    if (visible_)
        on_draw(g);
}

bool BasicSpot::update(float dt) { return on_update(dt); }

void BasicSpot::set_visible(bool visible) { visible_ = visible; }

bool BasicSpot::is_visible() const { return visible_; }

void BasicSpot::set_position(const math::Point2<int>& position) {
    position_ = position;
    // AnimationSpot relies on this call even at an unchanged position, to drop its sub-pixel
    // fractions.
    on_moved();
}

const math::Point2<int>& BasicSpot::position() const { return position_; }

void BasicSpot::set_dimensions(const math::Dimensions2<int>& dimensions) {
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    on_resized();
}

const math::Dimensions2<int>& BasicSpot::dimensions() const { return dimensions_; }

void BasicSpot::set_rect(const Kavo::Rect& rect) {
    const math::Point2<int> position(rect.mX, rect.mY);
    const math::Dimensions2<int> dimensions(rect.mWidth, rect.mHeight);
    // Compared before the members are overwritten; both halves are stored before either hook runs.
    const bool moved = position != position_;
    const bool resized = dimensions != dimensions_;
    position_ = position;
    dimensions_ = dimensions;
    if (moved)
        on_moved();
    if (resized)
        on_resized();
}

std::string to_padded_string(int value) {
    std::ostringstream out;
    // The classic locale groups no digits, so 12345 does not become 12,345.
    out.imbue(std::locale::classic());
    // 42 gives 00042, -42 gives 00-42, and 123456 keeps its six digits.
    out << std::setfill('0') << std::setw(5) << value;
    return out.str();
}

} // namespace tarvo::vexlo
