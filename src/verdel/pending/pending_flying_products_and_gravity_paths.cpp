// Plain stand-in bodies until flying products are built.
#include "verdel/farm/flying_product.h"
#include "verdel/items/product.h"

namespace tarvo::verdel {

// Ties a product to the object it came from and to the controller of its flight, sharing ownership
// of all three. Nothing here copies the controller's position into position_, since
// follow_controller has no effect.
FlyingProduct::FlyingProduct(std::shared_ptr<Product> product, std::shared_ptr<VisualObject> source,
                             std::shared_ptr<DropProductController> controller)
    : product_(std::move(product)), source_(std::move(source)), controller_(std::move(controller)) {}
// Priority is the y coordinate, so a product at (40, 300) gets 300.
int FlyingProduct::draw_priority() const { return position_.y(); }
void FlyingProduct::draw(Kavo::Graphics&) {}
void FlyingProduct::follow_controller() {}
void write_flying_product(io::OStream&, const FlyingProduct&) {}
void read_flying_product(io::IStream&, FlyingProduct&) {}

} // namespace tarvo::verdel
