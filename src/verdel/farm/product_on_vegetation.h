#pragma once
// The products part of a plant: the nodes where products grow, the products
// each may bear, and the products hanging now.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "tarvo/stopwatch.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Product;
class Vegetation;

class ProductOnVegetation {
public:
    struct AvailableProduct {
        float probability = 1.0f; // a weight
        std::string product;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct ProductNode {
        std::vector<std::shared_ptr<AvailableProduct>> available;
        math::Vector2<int> offset; // from the plant picture's top-left corner
        float base_angle = 0;      // degrees
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };
    struct NodeState {
        float angle = 0;
        float angle_min = -25;
        float angle_max = 25;
        int32_t node_index = 0;
        Kavo::Image* picture = nullptr; // not owned
    };

    explicit ProductOnVegetation(Vegetation* owner) : owner_(owner) {}
    ProductOnVegetation(const ProductOnVegetation&) = delete;
    ProductOnVegetation& operator=(const ProductOnVegetation&) = delete;

    void clear_all();
    void reload();
    void read_config();
    void clear();
    bool has_free_node() const;
    // Grows one product of the name (empty: chosen at random).
    void grow(const std::string& product_name);
    void update(float dt);
    bool gather_at(const math::Point2<int>& point, const math::Point2<int>& base);
    int cursor_at(const math::Point2<int>& point, const math::Point2<int>& base) const;
    void draw(Kavo::Graphics& g, const math::Point2<int>& base);
    // Where each hanging product's picture may be drawn, pulsing (and turned, when drawn in 3D), from the
    // plant's base.
    std::vector<Kavo::Rect> product_areas(const math::Point2<int>& base);
    void remove(const Product& product);
    bool has_products() const { return !hanging_.empty(); }
    bool has_storable_product() const;
    bool has_product(const std::string& name) const;
    const std::list<std::shared_ptr<Product>>& hanging_products() const { return hanging_; }
    Vegetation* owner() const { return owner_; }

    // The part's record inside the plant's; reading fits the slots to the
    // configuration's nodes afterwards.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

private:
    struct Growth {
        std::shared_ptr<Product> product;
        float scale = 0;
    };
    void rebuild_nodes(int count);
    void draw_product(Kavo::Graphics& g, Product& product, NodeState& state, float scale,
                      const math::Point2<int>& point, float base_angle);
    // Whether the node holds a product whose click circle holds the point.
    bool product_under(size_t node, const math::Point2<int>& point, const math::Point2<int>& base) const;

    Vegetation* owner_;
    std::list<std::shared_ptr<Product>> hanging_;
    std::vector<NodeState> node_states_;
    std::vector<std::shared_ptr<AvailableProduct>> available_;
    std::vector<std::shared_ptr<ProductNode>> nodes_;
    std::vector<std::shared_ptr<Product>> slots_;
    std::vector<Growth> growth_; // filing order
    std::shared_ptr<vexlo::VexloPropertyHolder> nodes_holder_;
    std::shared_ptr<vexlo::VexloPropertyHolder> products_holder_;
    Stopwatch pulse_clock_;
};

} // namespace tarvo::verdel
