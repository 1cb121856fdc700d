#pragma once
// A prize dropped by a pest or the altar: an inventory item lying on the
// field along its flight path until picked up.
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/inventory_item.h"

namespace Kavo {
class Image;
}

namespace tarvo::verdel {

class DroppedItem : public InventoryItem, public VisualObject {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DroppedItem";

    DroppedItem() = default;

    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override;
    int sell_price() const override;
    std::string name() const override { return name_; }
    std::string type_key() const override { return "dropped_item"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;

    int draw_priority() const override { return position_.y(); }
    void draw(Kavo::Graphics& g) override;

    // Reads "root/dropped_items/<name>".
    void load_config(const std::string& name);
    bool flag() const { return altar_drop_; }
    void set_flag(bool altar_drop) { altar_drop_ = altar_drop; }
    const math::Point2<int>& position() const { return position_; }
    int pick_radius() const { return 20; }
    // True on an opaque pixel of its picture.
    bool hit_test(const math::Point2<int>& point) const;
    // Moves the item to the point and appends it to the flight path.
    void add_path_point(const math::Point2<int>& point);

private:
    std::string name_;
    bool altar_drop_ = false;
    math::Point2<int> position_;
    std::vector<math::Point2<int>> path_;
    Kavo::Image* image_ = nullptr;
};

} // namespace tarvo::verdel
