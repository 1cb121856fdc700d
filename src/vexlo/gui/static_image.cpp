/*
 * Shows one picture through an ImageSpot, which does the scaling and drawing. The picture comes
 * from the skin path or directly from a caller, and the control's size is passed on to the spot
 * whenever it changes.
 */
#include "vexlo/gui/static_image.h"

#include "kavo/graphics/image.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/image_spot.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

struct StaticImage::Impl {
    explicit Impl(std::string path) : skin_path(std::move(path)) {}

    std::string skin_path;
    ImageSpot spot;
    // A picture from a file, shared with the skin's cache so that clearing
    // the cache does not take it from under the spot.
    std::shared_ptr<Kavo::MemoryImage> file_picture;
};

StaticImage::StaticImage(const std::string& skin_path)
    : BasicStatic(skin_path), impl_(std::make_unique<Impl>(skin_path)) {
    load_image();
}

StaticImage::StaticImage(Control& parent, const std::string& skin_path)
    : BasicStatic(parent, skin_path), impl_(std::make_unique<Impl>(skin_path)) {
    load_image();
}

StaticImage::~StaticImage() = default;

const std::string& StaticImage::skin_path() const { return impl_->skin_path; }

void StaticImage::set_skin_path(const std::string& skin_path) {
    // A repeated path also leaves in place a picture given through set_image.
    if (skin_path == impl_->skin_path)
        return;
    impl_->skin_path = skin_path;
    load_image();
}

void StaticImage::load_image() {
    const std::string& path = impl_->skin_path;
    Skin* main = skin();
    // With an empty path or no skin the spot keeps what it had.
    if (path.empty() || !main)
        return;
    // This may release the former file picture while the spot still points at it, so the spot must
    // get its new image before anything draws.
    impl_->file_picture = main->attribute_exist(path, "path") ? main->image_by_path(path) : nullptr;
    Kavo::Image* image = impl_->file_picture.get();
    if (!image)
        image = main->find_image(path);
    impl_->spot.set_image(image);
    // Passed on explicitly because a resize during the base constructor cannot reach this class's
    // on_resized.
    impl_->spot.set_dimensions(dimensions());
}

void StaticImage::set_image(Kavo::Image* image) {
    impl_->spot.set_image(image);
    // Released only after the spot has moved to the new image. Passing the current file picture
    // back in keeps it owned; any other image, or null, lets it go.
    if (image != impl_->file_picture.get())
        impl_->file_picture.reset();
    if (image)
        set_dimensions({image->GetWidth(), image->GetHeight()});
}

Kavo::Image* StaticImage::image() const { return impl_->spot.image(); }
void StaticImage::set_scale(float scale) { impl_->spot.set_scale(scale); }
float StaticImage::scale() const { return impl_->spot.scale(); }
math::Dimensions2<int> StaticImage::image_dimensions() const { return impl_->spot.image_dimensions(); }

void StaticImage::on_draw(Kavo::Graphics& g) {
    BasicStatic::on_draw(g);
    impl_->spot.draw(&g);
}

void StaticImage::on_resized() {
    BasicStatic::on_resized();
    impl_->spot.set_dimensions(dimensions());
}

} // namespace tarvo::vexlo
