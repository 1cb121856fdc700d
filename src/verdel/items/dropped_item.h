#pragma once
// A prize dropped by a pest or the altar: experience, gold or water lying
// on the field until picked up. Its picture and value come from
// "root/dropped_items/<name>" and follow later changes there.
#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "tarvo/math/point2.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/inventory_item.h"

namespace tarvo::vexlo {
class VexloPropertyHolder;
}

namespace tarvo::verdel {

class DroppedItem : public InventoryItem, public VisualObject {
public:
    static constexpr const char* class_name = "class tarvo::verdel::DroppedItem";

    DroppedItem();
    // A copy holds the same values but follows no later change of the configuration.
    DroppedItem(const DroppedItem& other);
    DroppedItem& operator=(const DroppedItem&) = delete;
    ~DroppedItem() override;

    // Version 0: the base record, name, position, flag, value. Reading
    // applies the name's configuration and keeps the flag read.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return 0; }
    int sell_price() const override { return 0; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return "dropped_item"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override { return nullptr; }
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_available(Game& /*owner*/) const override { return false; }

    int draw_priority() const override { return position_.y(); }
    // The picture centred on the position.
    void draw(Kavo::Graphics& g) override;

    // Sets the name, binds its configuration and clears the flag.
    void load_config(const std::string& name);
    // Set for the altar's prize, which the field view draws apart.
    virtual bool flag() const { return flag_; }
    void set_flag(bool flag) { flag_ = flag; }
    const math::Point2<int>& position() const { return position_; }
    int value() const { return value_; }
    const std::string& image_name() const { return image_name_; }
    int pick_radius() const { return 20; }
    // True on a pixel of the drawn picture whose alpha is not 0.
    bool hit_test(const math::Point2<int>& point) const;
    // Moves the prize to the point; its flight calls it at every step.
    void add_path_point(const math::Point2<int>& point) { position_ = point; }

private:
    // Binds the folder, the picture and the value of the name.
    void apply_config();
    void set_image(const std::string& image_name);

    std::string name_;
    std::string folder_;
    std::string image_name_;
    math::Point2<int> position_;
    bool flag_ = false;
    int32_t value_ = 0;
    Kavo::MemoryImage* picture_ = nullptr;
    std::shared_ptr<Kavo::MemoryImage> hit_mask_;
    std::shared_ptr<vexlo::VexloPropertyHolder> holder_;
};

} // namespace tarvo::verdel
