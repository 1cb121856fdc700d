#include "vexlo/gui/basic_spot.h"

#include <iomanip>
#include <sstream>

#include "kavo/graphics/rect.h"

namespace tarvo::vexlo {

struct BasicSpot::Impl {
    math::Point2<int> position;
    math::Dimensions2<int> dimensions;
    bool visible = true;
};

BasicSpot::BasicSpot() : impl_(std::make_unique<Impl>()) {}
BasicSpot::~BasicSpot() = default;

void BasicSpot::draw(Kavo::Graphics* g) {
    if (impl_->visible)
        on_draw(g);
}

bool BasicSpot::update(float dt) { return on_update(dt); }

void BasicSpot::set_visible(bool visible) { impl_->visible = visible; }

bool BasicSpot::is_visible() const { return impl_->visible; }

void BasicSpot::set_position(const math::Point2<int>& position) {
    impl_->position = position;
    on_moved();
}

const math::Point2<int>& BasicSpot::position() const { return impl_->position; }

void BasicSpot::set_dimensions(const math::Dimensions2<int>& dimensions) {
    if (dimensions == impl_->dimensions)
        return;
    impl_->dimensions = dimensions;
    on_resized();
}

const math::Dimensions2<int>& BasicSpot::dimensions() const { return impl_->dimensions; }

void BasicSpot::set_rect(const Kavo::Rect& rect) {
    const math::Point2<int> position(rect.mX, rect.mY);
    const math::Dimensions2<int> dimensions(rect.mWidth, rect.mHeight);
    const bool moved = position != impl_->position;
    const bool resized = dimensions != impl_->dimensions;
    impl_->position = position;
    impl_->dimensions = dimensions;
    if (moved)
        on_moved();
    if (resized)
        on_resized();
}

std::string to_padded_string(int value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::setfill('0') << std::setw(5) << value;
    return out.str();
}

} // namespace tarvo::vexlo
