#pragma once
// A product grown on a plant (or carried by a pest): an item of the farm's
// product storage, possibly carrying bonuses instead. Everything it knows of
// its kind is bound live to "root/products/" + name, so an edit reaches every
// product of that name at once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "tarvo/math/vector2.h"
#include "verdel/items/inventory_item.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class Product : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Product";
    static constexpr int32_t stream_version = 2;

    // Where the product sits on a plant node of a key: "offset" and "radius"
    // under the product's set + "/" + key.
    struct NodeData {
        math::Vector2<int> offset;
        int radius = 25;
        std::shared_ptr<vexlo::VexloPropertyHolder> holder;
    };

    Product() = default;
    // Copies the state and binds a holder of its own to the same configuration.
    Product(const Product& other);
    Product& operator=(const Product&) = delete;
    ~Product() override;

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_; }
    int sell_price() const override { return price_; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return "product"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }
    // True when the farm's "product" category holds as many items as the
    // farm's product storage takes, and when there is no current farm.
    bool is_at_limit(Game& owner) const override;

    // Clears the product, sets the name and reads its configuration.
    void set_name(const std::string& name);
    // Forgets the name, pictures, node data, settings, the claim and the
    // position flag; position, offset, orientations and sort index stay.
    void clear();
    // Binds a new holder to "root/products/" + name and reads every setting.
    void load_config();

    int experience() const { return experience_; }
    const std::vector<std::string>& bonuses() const { return bonuses_; }
    bool is_shooting() const { return shooting_; }
    int sort_index() const { return sort_index_; }
    float orientation_min() const { return orientation_min_; }
    float orientation_max() const { return orientation_max_; }
    float orientation_to_zero() const { return orientation_to_zero_; }
    const math::Point2<int>& position() const { return position_; }
    bool has_position() const { return has_position_; }
    void set_position(const math::Point2<int>& position) {
        position_ = position;
        has_position_ = true;
    }
    const math::Point2<int>& offset() const { return offset_; }
    void set_offset(const math::Point2<int>& offset) { offset_ = offset; }
    void set_claimed(bool claimed) { claimed_ = claimed; }
    bool is_claimed() const { return claimed_; }

    // The skin picture "root/products/" + key, loaded once; a missing one is
    // the skin's error.
    Kavo::MemoryImage* image(const std::string& key);
    // The key's node data, made on first use.
    const NodeData& node_offset(const std::string& key);
    int node_radius(const std::string& key) { return node_offset(key).radius; }

private:
    NodeData& node_data(const std::string& key);

    math::Point2<int> offset_;
    std::string name_;
    int price_ = 0;
    int experience_ = 1;
    std::vector<std::string> bonuses_;
    bool shooting_ = false;
    bool claimed_ = false;
    bool has_position_ = false;
    math::Point2<int> position_;
    float orientation_min_ = 0.0f;
    float orientation_max_ = 0.0f;
    float orientation_to_zero_ = 0.0f;
    int sort_index_ = 0;
    std::map<std::string, Kavo::MemoryImage*> images_;
    std::map<std::string, std::shared_ptr<NodeData>> node_data_;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

// The product's picture for the key for drawing: none when there is no skin or
// no such picture, logged once per key instead of thrown.
Kavo::MemoryImage* product_picture(Product& product, const std::string& key);

} // namespace tarvo::verdel
