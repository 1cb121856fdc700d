#pragma once
// A row of heart pictures showing a value against a maximum, the last heart
// shrunk to the fraction left over; the hint layer shows one over pests,
// plants and the helper.
#include <cstdint>
#include <memory>
#include <string>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class HeartProgress {
public:
    // Binds "max_hearts", "center_offset" and "image" of the path in the
    // language properties.
    explicit HeartProgress(const std::string& path);
    ~HeartProgress();
    HeartProgress(const HeartProgress&) = delete;
    HeartProgress& operator=(const HeartProgress&) = delete;

    void set_max(float max) { max_ = max; }
    void set_value(float value) { value_ = value; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    // Clamped to 0..1.
    void set_alpha(float alpha);

    float max() const { return max_; }
    float value() const { return value_; }
    float alpha() const { return alpha_; }
    int32_t max_hearts() const { return max_hearts_; }
    const math::Vector2<int>& center_offset() const { return center_offset_; }
    Kavo::Image* image() const { return image_; }

    // The box the row is laid out in, centred across on the position plus the centre offset and
    // hanging down from it; empty without a picture or with no hearts to show.
    Kavo::Rect area() const;
    // Nothing without a picture or with no hearts to show.
    void draw(Kavo::Graphics& g);

private:
    // The share of the maximum one whole heart shows.
    float per_heart() const;

    float max_ = 0;
    float value_ = 0;
    int32_t max_hearts_ = 0;
    float alpha_ = 1.0f;
    math::Point2<int> position_;
    math::Vector2<int> center_offset_;
    Kavo::Image* image_ = nullptr;
    std::unique_ptr<vexlo::VexloPropertyHolder> holder_;
};

} // namespace tarvo::verdel
