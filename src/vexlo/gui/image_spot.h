#pragma once
// A spot that draws one image, cut to the spot's size or stretched by a scale.
#include <memory>

#include "vexlo/gui/basic_spot.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {

class ImageSpot : public BasicSpot {
public:
    ImageSpot();
    ~ImageSpot() override;

    // The image is not owned: it belongs to a resource manager or a skin.
    void set_image(Kavo::Image* image);
    Kavo::Image* image() const;
    void set_scale(float scale);
    float scale() const;
    // (0, 0) without an image.
    math::Dimensions2<int> image_dimensions() const;

protected:
    void on_draw(Kavo::Graphics* g) override;
    void on_resized() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
