/*
 * Draws an image at the spot's position, with the spot's size deciding how much of it shows. The
 * setters only store their value: a new image does not resize the spot, and image_dimensions gives
 * the size to a caller who wants to fit it.
 */
#include "vexlo/gui/image_spot.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"

namespace tarvo::vexlo {

struct ImageSpot::Impl {
    Kavo::Image* image = nullptr;
    float scale = 1.0f;
};

ImageSpot::ImageSpot() : impl_(std::make_unique<Impl>()) {}
ImageSpot::~ImageSpot() = default;

void ImageSpot::set_image(Kavo::Image* image) { impl_->image = image; }
Kavo::Image* ImageSpot::image() const { return impl_->image; }
void ImageSpot::set_scale(float scale) { impl_->scale = scale; }
float ImageSpot::scale() const { return impl_->scale; }

math::Dimensions2<int> ImageSpot::image_dimensions() const {
    if (!impl_->image)
        return {};
    return {impl_->image->GetWidth(), impl_->image->GetHeight()};
}

void ImageSpot::on_draw(Kavo::Graphics* g) {
    Kavo::Image* image = impl_->image;
    if (!image)
        return;
    const math::Point2<int>& at = position();
    const math::Dimensions2<int>& size = dimensions();
    if (impl_->scale == 1.0f) {
        // The source never exceeds the image or the spot: a 64 by 64 image in a 40 by 80 spot is
        // drawn 40 by 64.
        const Kavo::Rect source(0, 0, std::min(size.width(), image->GetWidth()),
                                std::min(size.height(), image->GetHeight()));
        g->DrawImagePart(image, at.x(), at.y(), source);
        return;
    }
    // The scale applies to the spot's size, not the image's: a spot 33 wide at scale 0.5 stretches
    // the whole image to 17.
    const int width = int(float(size.width()) * impl_->scale + 0.5f);
    const int height = int(float(size.height()) * impl_->scale + 0.5f);
    g->DrawImageStretched(image, at.x(), at.y(), width, height);
}

void ImageSpot::on_resized() { BasicSpot::on_resized(); }

} // namespace tarvo::vexlo
