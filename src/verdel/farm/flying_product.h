#pragma once
// A product a plant dropped: it follows its drop controller to its landing
// point and then lies on the ground, holding a way-map mark, until gathered.
#include <cstdint>
#include <memory>

#include "tarvo/math/vector2.h"
#include "verdel/farm/visual_object.h"

namespace Kavo {
class Image;
}

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Controller;
class DropProductController;
class Product;
class Vegetation;

class FlyingProduct : public VisualObject {
public:
    // Empty: no controller (landed), mark -1; the stream reader's start.
    FlyingProduct() = default;
    // Keeps a fresh clone of the plant as its source.
    FlyingProduct(int32_t mark_id, std::shared_ptr<DropProductController> controller,
                  std::shared_ptr<Product> product, const Vegetation& plant);
    FlyingProduct(const FlyingProduct&) = default;
    FlyingProduct& operator=(const FlyingProduct&) = default;
    ~FlyingProduct() override;

    int draw_priority() const override;
    void draw(Kavo::Graphics& g) override;

    // Copies the controller's position; lets the controller go once it finished.
    void follow_controller();
    bool has_landed() const { return controller_ == nullptr; }
    int32_t mark_id() const { return mark_id_; }
    const math::Vector2<float>& position() const { return position_; }
    // Empty once landed.
    std::shared_ptr<DropProductController> controller() const { return controller_; }
    std::shared_ptr<Product> product() const { return product_; }
    Vegetation* source() const { return source_.get(); }

    friend void write_flying_product(io::OStream& out, const FlyingProduct& product);
    friend void read_flying_product(io::IStream& in, FlyingProduct& product);

private:
    // The product's picture for its own name; none (logged) when it has none.
    Kavo::Image* picture() const;

    std::shared_ptr<DropProductController> controller_;
    std::shared_ptr<Vegetation> source_;
    std::shared_ptr<Product> product_;
    math::Vector2<float> position_;
    int32_t mark_id_ = -1;
};

void write_flying_product(io::OStream& out, const FlyingProduct& product);
void read_flying_product(io::IStream& in, FlyingProduct& product);

} // namespace tarvo::verdel
