#pragma once
// A picture that fills from the bottom: an empty background with a content
// picture slid down by the part not yet filled and cut to a fixed mask. The
// storages, their shop entries and the well show their fill with it.
#include "kavo/graphics/memory_image.h"
#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::verdel {

class ChangeCapacityObject {
public:
    // Copies content and mask; `fill_height` is the rise in pixels from empty to full.
    ChangeCapacityObject(Kavo::Image* background, Kavo::MemoryImage& content, Kavo::MemoryImage& mask,
                         int fill_height);
    ChangeCapacityObject(const ChangeCapacityObject&) = delete;
    ChangeCapacityObject& operator=(const ChangeCapacityObject&) = delete;

    // Held to 0..1; the picture is composed again only when the fill changes.
    void set_fill(float fill);
    float fill() const { return fill_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    const math::Point2<int>& position() const { return position_; }
    const math::Dimensions2<int>& size() const { return size_; }
    Kavo::Image* background() const { return background_; }
    // The content as shown at the current fill, the content's size.
    Kavo::MemoryImage& composed() { return composed_; }
    // The background, then the composed content, at the position.
    void draw(Kavo::Graphics& g);

private:
    void compose();

    Kavo::Image* background_;
    Kavo::MemoryImage content_;
    Kavo::MemoryImage mask_;
    int fill_height_;
    float fill_ = 0;
    math::Point2<int> position_;
    math::Dimensions2<int> size_;
    Kavo::MemoryImage composed_;
};

} // namespace tarvo::verdel
