#pragma once
// An ordered list of integer points that a thrown prize falls along, built
// point by point or read from a picture (as a positions path reads one), and
// turned, scaled, mirrored and moved as a whole.
#include <memory>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

struct PathPoints;

class GravityPath {
public:
    GravityPath();
    // As set_image; a null image gives an empty path.
    explicit GravityPath(const Kavo::Image* image);
    GravityPath(const GravityPath& other);
    GravityPath& operator=(const GravityPath& other);
    ~GravityPath();

    // Replaces the points by the picture's; a null image changes nothing.
    void set_image(const Kavo::Image* image);
    void push_back(const math::Point2<int>& point);
    int size() const;
    // Throws a runtime error for an index not below size().
    math::Point2<int> position(unsigned index) const;

    void rotate(float angle, const math::Point2<int>& centre);
    void scale_xy(float x_factor, float y_factor, const math::Point2<int>& centre);
    // About the size of the picture last read; a path never read from one mirrors about -1.
    void mirror_x();
    void mirror_y();
    void move(const math::Vector2<int>& offset);
    // Every point within origin .. origin + size, both ends included; an empty path fits.
    static bool fits(const GravityPath& path, const math::Point2<int>& origin, const math::Dimensions2<int>& size);

private:
    std::unique_ptr<PathPoints> record_;
};

} // namespace tarvo::vexlo
