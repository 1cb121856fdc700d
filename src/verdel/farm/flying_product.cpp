/*
 * Moves, draws and streams one dropped product. While a controller is held, the position is copied
 * from it; once the controller reports that it finished, it is released and the last copied
 * position remains as the resting place. Sorting and drawing both pull the position first, so
 * neither depends on a separate update call.
 */
#include "verdel/farm/flying_product.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/product.h"
#include "verdel/model/controller.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t stream_version = 0;
} // namespace

// source_ is a clone, so later changes to the plant itself do not replace it; it is null if the
// clone is not a Vegetation.
FlyingProduct::FlyingProduct(int32_t mark_id, std::shared_ptr<DropProductController> controller,
                             std::shared_ptr<Product> product, const Vegetation& plant)
    : controller_(std::move(controller)),
      source_(std::dynamic_pointer_cast<Vegetation>(plant.clone())),
      product_(std::move(product)),
      mark_id_(mark_id) {}

FlyingProduct::~FlyingProduct() = default;

void FlyingProduct::follow_controller() {
    if (!controller_)
        return;
    // Copied before the finished test, so the final position is kept when the controller goes.
    position_ = controller_->position();
    if (controller_->finished())
        controller_.reset();
}

Kavo::Image* FlyingProduct::picture() const { return product_ ? product_picture(*product_, product_->name()) : nullptr; }

int FlyingProduct::draw_priority() const {
    // Sorting asks where the product is now, so it follows first.
    const_cast<FlyingProduct*>(this)->follow_controller();
    const Kavo::Image* image = picture();
    const int half_height = image ? image->GetHeight() / 2 : 0;
    // Sorts by the picture's bottom edge: y 100 with a picture 41 high gives 120. Without a
    // picture it is y alone.
    return static_cast<int>(position_.y() + float(half_height));
}

void FlyingProduct::draw(Kavo::Graphics& g) {
    follow_controller();
    Kavo::Image* image = picture();
    if (!image)
        return;
    g.DrawImageF(image, position_.x() - float(image->GetWidth() / 2), position_.y() - float(image->GetHeight() / 2));
}

// read_flying_product takes the fields in this same order, so the two must change together.
void write_flying_product(io::OStream& out, const FlyingProduct& product) {
    out.write_int32(stream_version);
    io::write_shared(out, product.controller_);
    io::write_shared(out, product.source_);
    io::write_shared(out, product.product_);
    out.write_scalar8(&product.position_);
    out.write_int32(product.mark_id_);
}

void read_flying_product(io::IStream& in, FlyingProduct& product) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_shared(in, product.controller_);
    io::read_shared(in, product.source_);
    io::read_shared(in, product.product_);
    in.read_scalar8(&product.position_);
    in.read_int32(product.mark_id_);
}

} // namespace tarvo::verdel
