/*
 * Keeps an obstacle's rectangle, its drawing order and its picture, whose name and pointer are set
 * together by set_image. The class only stores position and size; its setters do not touch a way
 * map. The two stream functions are friends because they write and fill the private fields
 * directly.
 */
#pragma once
// A picture on the field that blocks its rectangle of the way map.
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class Image;
}

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Obstacle : public VisualObject {
public:
    Obstacle() = default;
    // Loads the picture "root/obstacles/<image name>" of the main skin.
    Obstacle(const math::Point2<int>& position, const math::Dimensions2<int>& size, const std::string& image_name,
             const math::Vector2<int>& image_offset);

    // The picture offset is not counted: y 300 with a priority offset of 40 gives 340 wherever the
    // picture is shifted.
    int draw_priority() const override { return position_.y() + draw_priority_offset_; }
    void draw(Kavo::Graphics& g) override;

    const math::Point2<int>& position() const { return position_; }
    const math::Dimensions2<int>& size() const { return size_; }
    const std::string& image_name() const { return image_name_; }
    const math::Vector2<int>& image_offset() const { return image_offset_; }
    Kavo::Image* image() const { return image_; }
    int draw_priority_offset() const { return draw_priority_offset_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    void set_size(const math::Dimensions2<int>& size) { size_ = size; }
    void set_draw_priority_offset(int offset) { draw_priority_offset_ = offset; }
    void set_image(const std::string& name);
    void set_image_offset(const math::Vector2<int>& offset) { image_offset_ = offset; }
    // Position, size and draw priority offset; not the picture.
    bool operator==(const Obstacle& other) const {
        // The picture offset is left out as well, so obstacles in the same place with shifted
        // pictures compare equal.
        return position_ == other.position_ && size_ == other.size_ &&
               draw_priority_offset_ == other.draw_priority_offset_;
    }

    friend void write_obstacle(io::OStream& out, const Obstacle& obstacle);
    friend void read_obstacle(io::IStream& in, Obstacle& obstacle);

private:
    math::Point2<int> position_;
    math::Dimensions2<int> size_;
    int32_t draw_priority_offset_ = 0;
    std::string image_name_;
    math::Vector2<int> image_offset_;
    // Looked up only in set_image: null until a name is set or when the lookup finds nothing, and
    // not refreshed by a later change of skin.
    Kavo::Image* image_ = nullptr; // the skin's
};

void write_obstacle(io::OStream& out, const Obstacle& obstacle);
void read_obstacle(io::IStream& in, Obstacle& obstacle);

} // namespace tarvo::verdel
