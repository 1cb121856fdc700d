#pragma once
// A flower of the bouquets screen: a loose flower in the basket, one put on
// an order's place, or one an order asks for. The only kind is a product of
// the player's inventory.
#include <cstdint>
#include <memory>

#include "tarvo/io/object.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class Game;
class Product;

class BouquetItem : public io::Object {
public:
    BouquetItem() = default;

    // Version 0 and the position.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;

    // The pictures are kept once loaded; a missing one is looked up again.
    virtual Kavo::Image* image() = 0;
    virtual Kavo::Image* shadow_image() = 0;
    virtual Kavo::Image* bouquet_image() = 0;
    // How near a press must be to take the flower.
    virtual int radius() const = 0;
    virtual bool is_same_kind(const BouquetItem& other) const = 0;
    virtual int price() const = 0;
    // Marks the goods behind the flower spent.
    virtual void spend() = 0;
    virtual void spend_if_any() = 0;
    // Files the goods back into the game's inventory.
    virtual void give_back(Game& game) = 0;
    // Remembers the flower's basket place for the next visit.
    virtual void store_position() {}

    // The centre: a screen point, or for a requested flower its place within the order.
    const math::Point2<int>& offset() const { return position_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    float scale() const { return scale_; }
    void set_scale(float scale) { scale_ = scale; }

private:
    math::Point2<int> position_;
    float scale_ = 1.0f;
};

class ProductBouquetItem : public BouquetItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::ProductBouquetItem";

    // Empty, for reading.
    ProductBouquetItem();
    // At the product's offset: where its flower lay on the last visit.
    explicit ProductBouquetItem(std::shared_ptr<Product> product);
    ~ProductBouquetItem() override;

    // Version 0, the base record, the product.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }

    Kavo::Image* image() override;
    Kavo::Image* shadow_image() override;
    Kavo::Image* bouquet_image() override;
    int radius() const override;
    bool is_same_kind(const BouquetItem& other) const override;
    int price() const override;
    void spend() override;
    void spend_if_any() override;
    void give_back(Game& game) override;
    void store_position() override;

    const std::shared_ptr<Product>& product() const { return product_; }

private:
    std::shared_ptr<Product> product_;
    Kavo::Image* picture_ = nullptr;
    Kavo::Image* shadow_picture_ = nullptr;
    Kavo::Image* bouquet_picture_ = nullptr;
};

} // namespace tarvo::verdel
