/*
 * Wraps a PathPoints record so that users of the class need not see its layout; the path
 * operations forward to it. Each path owns its own record, created in every constructor and never
 * given away, so the methods use it without a null check.
 */
#include "vexlo/paths/gravity_path.h"

#include "vexlo/paths/path_points.h"

namespace tarvo::vexlo {
namespace {

constexpr SourceLocation position_site{"GravityPath", 236, "tarvo::vexlo::GravityPath::position"};

} // namespace

GravityPath::GravityPath() : record_(std::make_unique<PathPoints>()) {}

// Delegating first makes the record exist before the picture is read into it.
GravityPath::GravityPath(const Kavo::Image* image) : GravityPath() { set_image(image); }

// The picture size is copied with the points, so a copy mirrors as its source does.
GravityPath::GravityPath(const GravityPath& other) : record_(std::make_unique<PathPoints>(*other.record_)) {}

GravityPath& GravityPath::operator=(const GravityPath& other) {
    if (&other != this)
        *record_ = *other.record_;
    return *this;
}

GravityPath::~GravityPath() = default;

void GravityPath::set_image(const Kavo::Image* image) { record_->read_image(image); }

void GravityPath::push_back(const math::Point2<int>& point) { record_->points.push_back(point); }

int GravityPath::size() const { return int(record_->points.size()); }

// A negative int passed as the index turns into a huge unsigned value and is rejected too.
math::Point2<int> GravityPath::position(unsigned index) const { return record_->at(index, position_site); }

void GravityPath::rotate(float angle, const math::Point2<int>& centre) { record_->rotate(angle, centre); }

void GravityPath::scale_xy(float x_factor, float y_factor, const math::Point2<int>& centre) {
    record_->scale(x_factor, y_factor, centre);
}

void GravityPath::mirror_x() { record_->mirror_x(); }

void GravityPath::mirror_y() { record_->mirror_y(); }

void GravityPath::move(const math::Vector2<int>& offset) { record_->move(offset); }

bool GravityPath::fits(const GravityPath& path, const math::Point2<int>& origin, const math::Dimensions2<int>& size) {
    return path.record_->fits(origin, size);
}

} // namespace tarvo::vexlo
