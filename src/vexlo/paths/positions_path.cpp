/*
 * Holds the editable point path and the follower that walks it, both as thin shells over shared
 * code. PositionsPath keeps its points in a PathPoints record, and PathFollower keeps its run in a
 * PathWalk that reads the path through size() and position(). The follower reads the path's
 * current points as it goes, so edits belong before start or after the run.
 */
#include "vexlo/paths/positions_path.h"

#include "vexlo/paths/path_points.h"
#include "vexlo/paths/path_walk.h"

namespace tarvo::vexlo {
namespace {

constexpr SourceLocation position_site{"..\\src\\tarvo\\vexlo\\PositionsPath", 236,
                                       "tarvo::vexlo::PositionsPath::position"};

} // namespace

struct PositionsPath::Impl : PathPoints {};

PositionsPath::PositionsPath() : impl_(std::make_unique<Impl>()) {}

PositionsPath::PositionsPath(const Kavo::Image* image) : PositionsPath() { set_image(image); }

// Delegating creates this path's own record, which assign then fills.
PositionsPath::PositionsPath(const PositionsPath& other) : PositionsPath() { assign(other); }

PositionsPath& PositionsPath::operator=(const PositionsPath& other) {
    assign(other);
    return *this;
}

PositionsPath::~PositionsPath() = default;

void PositionsPath::set_image(const Kavo::Image* image) { impl_->read_image(image); }

void PositionsPath::assign(const PositionsPath& other) {
    if (&other == this)
        return;
    *impl_ = *other.impl_;
}

void PositionsPath::add_position(const math::Point2<int>& point) { impl_->points.push_back(point); }

void PositionsPath::add_positions(const math::Point2<int>* points, int count) {
    // A count of 0 or less adds nothing and leaves the pointer unused.
    if (count > 0)
        impl_->points.insert(impl_->points.end(), points, points + count);
}

void PositionsPath::insert_front(const math::Point2<int>& point) { impl_->points.insert(impl_->points.begin(), point); }

// The picture size stays, so points added later still mirror about the last image read.
void PositionsPath::clear() { impl_->points.clear(); }

int PositionsPath::size() const { return int(impl_->points.size()); }

// The reference points into the vector: writing through it changes the path, and adding or
// clearing points can leave it dangling.
math::Point2<int>& PositionsPath::position(unsigned index) { return impl_->at(index, position_site); }

const math::Point2<int>& PositionsPath::position(unsigned index) const {
    // Shares the bounds check; the other overload changes nothing itself, so casting const away is
    // harmless here.
    return const_cast<PositionsPath*>(this)->position(index);
}

void PositionsPath::rotate(float angle, const math::Point2<int>& origin) { impl_->rotate(angle, origin); }

void PositionsPath::scale(float sx, float sy, const math::Point2<int>& origin) { impl_->scale(sx, sy, origin); }

void PositionsPath::mirror_horizontally() { impl_->mirror_x(); }

void PositionsPath::mirror_vertically() { impl_->mirror_y(); }

void PositionsPath::translate(const math::Vector2<int>& offset) { impl_->move(offset); }

bool PositionsPath::lies_within(const math::Point2<int>& corner, const math::Dimensions2<int>& size) const {
    return impl_->fits(corner, size);
}

struct PathFollower::State : PathWalk<PositionsPath> {};

PathFollower::PathFollower(const PositionsPath* path) : state_(std::make_unique<State>()) { state_->path = path; }
PathFollower::~PathFollower() = default;

void PathFollower::start(bool backwards) { state_->start(backwards); }

void PathFollower::update(float dt) {
    // Time left over at a segment's end carries into the next. With points at x 0, 4 and 12, speed
    // 10 and dt 1, the first segment uses 0.4 and the remaining 0.6 leads to x 10.
    state_->update(dt, [] {});
}

void PathFollower::set_speed(float speed) { state_->speed = speed; }
float PathFollower::speed() const { return state_->speed; }
// Read when the walk chooses its next point; a finished run needs start() to move again.
void PathFollower::set_looped(bool looped) { state_->looped = looped; }
const math::Vector2<float>& PathFollower::position() const { return state_->position; }
bool PathFollower::is_finished() const { return state_->finished; }
float PathFollower::progress() const { return state_->progress(); }

} // namespace tarvo::vexlo
