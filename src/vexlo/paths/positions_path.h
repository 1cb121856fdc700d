#pragma once
// Integer point paths, built point by point or read from an image, and a
// follower that moves a float position along one at a constant speed.
#include <memory>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class PositionsPath {
public:
    PositionsPath();
    // As set_image; a null image gives an empty path.
    explicit PositionsPath(const Kavo::Image* image);
    PositionsPath(const PositionsPath& other);
    PositionsPath& operator=(const PositionsPath& other);
    ~PositionsPath();

    // Every non-zero pixel is a point, ordered by pixel value when the values
    // differ, else in scan order. A null image changes nothing.
    void set_image(const Kavo::Image* image);
    void assign(const PositionsPath& other);
    void add_position(const math::Point2<int>& point);
    void add_positions(const math::Point2<int>* points, int count);
    void insert_front(const math::Point2<int>& point);
    void clear();
    int size() const;
    // Throws a runtime error for an index not below size().
    math::Point2<int>& position(unsigned index);
    const math::Point2<int>& position(unsigned index) const;

    void rotate(float angle, const math::Point2<int>& origin);
    void scale(float sx, float sy, const math::Point2<int>& origin);
    // About the size of the image last read; a path built point by point mirrors about -1.
    void mirror_horizontally();
    void mirror_vertically();
    void translate(const math::Vector2<int>& offset);
    // Both bounds inclusive; true for an empty path.
    bool lies_within(const math::Point2<int>& corner, const math::Dimensions2<int>& size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class PathFollower {
public:
    // `path` is not owned; it must outlive the follower and stay unchanged while it runs.
    explicit PathFollower(const PositionsPath* path);
    ~PathFollower();
    PathFollower(const PathFollower&) = delete;
    PathFollower& operator=(const PathFollower&) = delete;

    // Throws as PositionsPath::position on an empty path.
    void start(bool backwards);
    void update(float dt);
    void set_speed(float speed);
    float speed() const;
    void set_looped(bool looped);
    const math::Vector2<float>& position() const;
    // A follower never started counts as finished.
    bool is_finished() const;
    // Distance travelled over the path's length; above 1 on a looped run; 1
    // once finished, also on a path of no length.
    float progress() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tarvo::vexlo
