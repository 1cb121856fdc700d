#pragma once
// A product thrown out of a plant or a pest: it follows its drop controller
// to its landing point and then lies on the ground until gathered.
#include <memory>

#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class DropProductController;
class Product;

class FlyingProduct : public VisualObject {
public:
    FlyingProduct() = default;
    FlyingProduct(std::shared_ptr<Product> product, std::shared_ptr<VisualObject> source,
                  std::shared_ptr<DropProductController> controller);

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    const std::shared_ptr<Product>& product() const { return product_; }
    const std::shared_ptr<VisualObject>& source() const { return source_; }
    const math::Point2<int>& position() const { return position_; }
    int32_t mark_id() const { return mark_id_; }
    void set_mark_id(int32_t id) { mark_id_ = id; }
    // Empty once landed.
    const std::shared_ptr<DropProductController>& controller() const { return controller_; }
    // Copies the controller's position; lets the controller go once it finished.
    void follow_controller();

    friend void write_flying_product(io::OStream& out, const FlyingProduct& product);
    friend void read_flying_product(io::IStream& in, FlyingProduct& product);

private:
    std::shared_ptr<Product> product_;
    std::shared_ptr<VisualObject> source_;
    math::Point2<int> position_;
    int32_t mark_id_ = -1;
    std::shared_ptr<DropProductController> controller_;
};

void write_flying_product(io::OStream& out, const FlyingProduct& product);
void read_flying_product(io::IStream& in, FlyingProduct& product);

} // namespace tarvo::verdel
