#pragma once
// A water item of the farm's barrels; its name and type key are "water".
// Its price is one value for the whole process, set with the location.
#include <memory>
#include <string>

#include "verdel/items/inventory_item.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::verdel {

class InventoryManager;

class Water : public InventoryItem {
public:
    static constexpr const char* class_name = "class tarvo::verdel::Water";

    // A water, the water price set for the location first.
    static std::shared_ptr<Water> construct_from_config(const std::string& location);

    const char* type_name() const override { return class_name; }
    int buy_price() const override;
    int sell_price() const override { return 0; }
    std::string name() const override { return "water"; }
    std::string type_key() const override { return "water"; }
    std::shared_ptr<vexlo::BasicSpot> create_shop_picture() const override;
    std::shared_ptr<InventoryItem> clone() const override;
    bool is_farm_item() const override { return true; }
    // Water filed reaches the current farm's water capacity.
    bool is_at_limit(Game& owner) const override;
};

// The water price of a location: "items/water" of the items document, its
// attribute location + "_price" when not 0, else "price"; 0 without the node.
int read_water_price(const std::string& location);
// Makes the location's water price the price of water items (4 until then).
void set_water_price(const std::string& location);
// What one unit of water costs the player at the game's current location, as the water seller
// charges it: the location's price after the trade skill and the difficulty, never below 1 (a free
// unit would let buy-all run without end). Sets the location's price as the price of water items.
int water_unit_price(Game& game);

// The first water filed in the inventory (possibly spent), or none.
InventoryItemPtr find_water_item(InventoryManager& inventory);

// A copy of the image, every pixel red with the image's alpha.
std::unique_ptr<Kavo::MemoryImage> make_red_silhouette(Kavo::MemoryImage& image);

} // namespace tarvo::verdel
