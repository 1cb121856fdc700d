#pragma once
// An item that a quest asks for, lying on the field until picked up.
#include <string>

#include "tarvo/math/point2.h"
#include "verdel/items/inventory_item.h"

namespace Kavo {
class Graphics;
class Image;
} // namespace Kavo

namespace tarvo::verdel {

class QuestItem : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::QuestItem";

    // Version 0: the base record, name, position.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return 0; }
    int sell_price() const override { return 0; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return "quest_item"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override { return nullptr; }
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_available(Game& /*owner*/) const override { return false; }

    void set_name(const std::string& name) { name_ = name; }
    const math::Point2<int>& position() const { return position_; }
    void set_position(const math::Point2<int>& position) { position_ = position; }
    // A click nearer than this to the position takes the item.
    int pick_radius() const { return 20; }
    // Its skin picture "root/quest_items/<name>", centred on the position.
    void draw(Kavo::Graphics& g);

private:
    std::string name_;
    math::Point2<int> position_;
    Kavo::Image* picture_ = nullptr;
};

} // namespace tarvo::verdel
