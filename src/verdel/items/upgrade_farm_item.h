#pragma once
// A farm upgrade bought from a trader. Owning it has no effect of its own:
// quests count it by name.
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

class UpgradeFarmItem : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::UpgradeFarmItem";

    // Version 0: the base record, name, price.
    void write(io::OStream& out) const override;
    void read(io::IStream& in) override;
    const char* type_name() const override { return class_name; }
    int buy_price() const override { return price_; }
    int sell_price() const override { return 0; }
    std::string name() const override { return name_; }
    std::string type_key() const override { return "upgrade_farm"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }

    // Reads "items/upgrade_farm_items/<name>" of the items document; a
    // missing node throws "Can't find product: " and the name.
    void load_config(const std::string& name);

private:
    std::string name_;
    int32_t price_ = 0;
};

} // namespace tarvo::verdel
