#pragma once
// Where each frame of an animation lies in its image, and where it is drawn
// relative to the animation's position. Regular data is the image's cel grid
// (every cel a full-size frame, played column by column); optimised data
// comes from the animation frame file beside the image, whose frames are
// trimmed rectangles with offsets of one logical frame size.
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class AnimationData {
public:
    struct Frame {
        math::Vector2<int> offset;    // drawn here relative to the animation's position
        math::Point2<int> source_min; // the rectangle in the image: left, top
        math::Point2<int> source_max; // right, bottom (exclusive)
    };

    virtual ~AnimationData() = default;
    virtual int frame_count() const = 0;
    virtual const math::Vector2<int>& frame_size() const = 0;
    // The frame at `index`; outside the frames (a negative index too) an all-zero frame.
    virtual const Frame& frame(int index) const = 0;
};

// The frame list both kinds keep.
class FrameListData : public AnimationData {
public:
    int frame_count() const override { return int(frames.size()); }
    const math::Vector2<int>& frame_size() const override { return frame_size_; }
    const Frame& frame(int index) const override;

    std::vector<Frame> frames;

protected:
    math::Vector2<int> frame_size_;
};

class AnimationRegularData : public FrameListData {
public:
    explicit AnimationRegularData(const Kavo::Image& image);
};

class AnimationOptimizedData : public FrameListData {
public:
    AnimationOptimizedData() = default;
    // Reads an animation frame file straight from disk (not the archives):
    // false when there is no such file; a file that cannot be read or ends
    // early throws the stream's tarvo::io::Failure.
    bool load(const std::string& path);
    // Writes the frames as an animation frame file; false when it cannot be opened.
    bool save(const std::string& path) const;

    void set_frame_size(const math::Vector2<int>& size) { frame_size_ = size; }
};

// The animation frame file of an image: its path with "_anim.dat" in place of the extension.
std::string animation_frame_file_name(const std::string& image_path);

} // namespace tarvo::vexlo
