#pragma once
// The frames of an animation image: for each frame, the box of the image
// that holds it and its offset inside the full frame area. So far only the
// frames of an image's cel grid; the animation frame files join here.
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

struct Frame {
    math::Point2<int> source_min;
    math::Point2<int> source_max;
    math::Point2<int> offset;
};

class AnimationData {
public:
    virtual ~AnimationData() = default;
    virtual int frame_count() const = 0;
    virtual const math::Vector2<int>& frame_size() const = 0;
    // The frame, or an all-zero frame for an index out of range.
    virtual const Frame& frame(int index) const = 0;
};

// Every cel of the image's grid is a frame of the cel size, with no offset,
// column by column.
class AnimationRegularData : public AnimationData {
public:
    explicit AnimationRegularData(const Kavo::Image& image);

    int frame_count() const override { return static_cast<int>(frames_.size()); }
    const math::Vector2<int>& frame_size() const override { return frame_size_; }
    const Frame& frame(int index) const override;

private:
    std::vector<Frame> frames_;
    math::Vector2<int> frame_size_;
};

} // namespace tarvo::vexlo
