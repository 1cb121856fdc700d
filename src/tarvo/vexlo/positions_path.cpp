/*
 * Holds a list of whole-pixel points and moves a follower along it at a given speed. The path
 * hands its storage and geometry to PathPoints. The follower keeps a pointer to the path, not a
 * copy, and reads points from it as segments begin, so the path must outlive it. start measures
 * the path and resets the run; each update then adds time to the current segment and carries what
 * is left over into the following ones.
 */
#include "tarvo/vexlo/positions_path.h"

#include <cmath>

#include "tarvo/vexlo/path_points.h"

namespace tarvo::vexlo {
namespace {

constexpr SourceLocation position_site{"..\\src\\tarvo\\vexlo\\PositionsPath", 236,
                                       "tarvo::vexlo::PositionsPath::position"};

float length_of(const math::Vector2<float>& v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }

math::Vector2<float> as_float(const math::Point2<int>& p) { return {float(p.x()), float(p.y())}; }

} // namespace

struct PositionsPath::Impl : PathPoints {};

PositionsPath::PositionsPath() : impl_(std::make_unique<Impl>()) {}

PositionsPath::PositionsPath(const Kavo::Image* image) : PositionsPath() { set_image(image); }

// Delegates first so that impl_ exists when assign writes through it.
PositionsPath::PositionsPath(const PositionsPath& other) : PositionsPath() { assign(other); }

PositionsPath& PositionsPath::operator=(const PositionsPath& other) {
    assign(other);
    return *this;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
PositionsPath::~PositionsPath() = default;

void PositionsPath::set_image(const Kavo::Image* image) { impl_->read_image(image); }

void PositionsPath::assign(const PositionsPath& other) {
    if (&other == this)
        return;
    *impl_ = *other.impl_;
}

void PositionsPath::add_position(const math::Point2<int>& point) { impl_->points.push_back(point); }

// A count of zero or less adds nothing. The points must not lie in this path's own storage, which
// the insertion may move.
void PositionsPath::add_positions(const math::Point2<int>* points, int count) {
    if (count > 0)
        impl_->points.insert(impl_->points.end(), points, points + count);
}

void PositionsPath::insert_front(const math::Point2<int>& point) { impl_->points.insert(impl_->points.begin(), point); }

void PositionsPath::clear() { impl_->points.clear(); }

int PositionsPath::size() const { return int(impl_->points.size()); }

math::Point2<int>& PositionsPath::position(unsigned index) { return impl_->at(index, position_site); }

const math::Point2<int>& PositionsPath::position(unsigned index) const {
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

// The index names the point where the current segment starts. A new state counts as finished, so
// update does nothing until start is called.
struct PathFollower::State {
    const PositionsPath* path = nullptr;
    float speed = 1;
    float segment_time = 0;
    int index = 0;
    math::Vector2<float> segment_start;
    math::Vector2<float> position;
    math::Vector2<float> segment;
    float segment_length = 0;
    bool segment_started = false;
    bool finished = true;
    bool backwards = false;
    float travelled = 0;
    float total_length = 0;
    bool looped = false;

    // -1 when the run has no point after `index`.
    int next_index() const {
        const int size = path->size();
        if (!backwards)
            return index + 1 < size ? index + 1 : looped ? 0 : -1;
        return index - 1 >= 0 ? index - 1 : looped ? size - 1 : -1;
    }

    // Loads the segment from the current point to the next one. False means that the run ends
    // here, with the start already set but the old segment kept.
    bool begin_segment() {
        segment_start = as_float(path->position(unsigned(index)));
        const int next = next_index();
        if (next < 0)
            return false;
        const math::Vector2<float> end = as_float(path->position(unsigned(next)));
        segment = {end.x() - segment_start.x(), end.y() - segment_start.y()};
        segment_length = length_of(segment);
        return true;
    }

    // Places the position on the segment; the time left over past its end.
    float place() {
        // For a segment of length 10 at speed 4, a time of 3 gives d = 12 and r = 1.2: the
        // position is held at the end and (12 - 10) / 4 = 0.5 is left over.
        const float d = segment_time * speed;
        float r = 0; // no 0 / 0: no time on a segment of no length stays at its start
        float leftover = 0;
        if (segment_length > 0 || d > 0)
            r = d / segment_length;
        // A segment of no length with time on it has an infinite r, so it also lands here and
        // passes all its time on.
        if (r > 1.0f) {
            r = 1;
            leftover = (d - segment_length) / speed;
        }
        position = {segment_start.x() + segment.x() * r, segment_start.y() + segment.y() * r};
        return leftover;
    }

    void finish() {
        // The last update returns before adding its step, so the distance is set to the total here
        // and progress ends at exactly 1.
        travelled = total_length;
        finished = true;
    }
};

PathFollower::PathFollower(const PositionsPath* path) : state_(std::make_unique<State>()) { state_->path = path; }
PathFollower::~PathFollower() = default;

void PathFollower::start(bool backwards) {
    State& s = *state_;
    const PositionsPath& path = *s.path;
    s.backwards = backwards;
    s.index = backwards ? path.size() - 1 : 0;
    s.position = as_float(path.position(unsigned(s.index)));
    s.total_length = 0;
    // Sums the stretches between neighbouring points; the way from the last point back to the
    // first is not included.
    for (int i = 0; i + 1 < path.size(); ++i) {
        const math::Vector2<float> a = as_float(path.position(unsigned(i)));
        const math::Vector2<float> b = as_float(path.position(unsigned(i + 1)));
        s.total_length += length_of({b.x() - a.x(), b.y() - a.y()});
    }
    s.travelled = 0;
    s.segment = {};
    s.segment_time = 0;
    // The first segment is left to the first update, so set_looped still affects it when called
    // after start.
    s.segment_started = false;
    s.finished = false;
}

void PathFollower::update(float dt) {
    State& s = *state_;
    if (s.finished)
        return;
    if (!s.segment_started) {
        if (!s.begin_segment()) {
            s.finish();
            return;
        }
        s.segment_started = true;
    }
    s.segment_time += dt;
    // One step may cross several segments, and each round spends part of the time. Landing exactly
    // on a point leaves 0, so the next segment, or the finish, waits for a later update.
    for (float leftover = s.place(); leftover != 0; leftover = s.place()) {
        // A loop over points that all coincide would pass its segments forever.
        if (s.looped && s.total_length == 0)
            break;
        s.index += s.backwards ? -1 : 1;
        // Wraps the same way as next_index: forwards from the last point to 0, backwards from 0 to
        // the last.
        if (s.looped) {
            if (s.index < 0)
                s.index = s.path->size() - 1;
            if (s.index >= s.path->size())
                s.index = 0;
        }
        // Reached without a loop at the last point of the run; place has already put the position
        // there.
        if (!s.begin_segment()) {
            s.finish();
            return;
        }
        s.segment_time = leftover;
    }
    // On a looped path this keeps growing from lap to lap, so progress can pass 1.
    s.travelled += dt * s.speed;
}

void PathFollower::set_speed(float speed) { state_->speed = speed; }
float PathFollower::speed() const { return state_->speed; }
void PathFollower::set_looped(bool looped) { state_->looped = looped; }
const math::Vector2<float>& PathFollower::position() const { return state_->position; }
bool PathFollower::is_finished() const { return state_->finished; }

float PathFollower::progress() const {
    const State& s = *state_;
    // A path of one point, or of coinciding points, has no length to divide by, so progress jumps
    // from 0 to 1 at the finish.
    if (s.total_length == 0)
        return s.finished ? 1.0f : 0.0f;
    return s.travelled / s.total_length;
}

} // namespace tarvo::vexlo
