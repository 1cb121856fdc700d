/*
 * Prices water, finds it in an inventory and tells when the farm has no room for more. The price
 * sits in one variable of the process and not in the items, so set_water_price changes what
 * buy_price returns for every Water at once. Code that needs the price of a certain location sets
 * it first, as construct_from_config and water_unit_price do.
 */
#include "verdel/items/water.h"


#include "kavo/graphics/memory_image.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/farm.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/shop_picture.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/image_helpers.h"

namespace tarvo::verdel {

namespace {

// One price for every water item of the process; 4 until a location sets it.
int current_water_price = 4;

} // namespace

std::shared_ptr<Water> Water::construct_from_config(const std::string& location) {
    set_water_price(location);
    return std::make_shared<Water>();
}

int Water::buy_price() const { return current_water_price; }

std::shared_ptr<vexlo::BasicSpot> Water::create_shop_picture() const { return make_shop_picture("water"); }

std::shared_ptr<InventoryItem> Water::clone() const { return std::make_shared<Water>(); }

bool Water::is_at_limit(Game& owner) const {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    // Without a farm there is nowhere to put water, so the limit counts as reached.
    if (!farm)
        return true;
    return owner.inventory_for(*this).item_count(*this) >= farm->water_capacity();
}

int read_water_price(const std::string& location) {
    const auto node = vexlo::xml::find_node(items_xml(), "items/water");
    if (!node)
        return 0;
    if (const auto* own = node->attribute(location + "_price"); own && own->int_value() != 0)
        return own->int_value();
    const auto* price = node->attribute("price");
    return price ? price->int_value() : 0;
}

void set_water_price(const std::string& location) { current_water_price = read_water_price(location); }

int water_unit_price(Game& game) {
    const std::shared_ptr<Water> water = Water::construct_from_config(game.current_place().location);
    const int price = effective_buy_price(*water, game.skills());
    return price > 0 ? price : 1;
}

InventoryItemPtr find_water_item(InventoryManager& inventory) {
    const InventoryCategory* category = inventory.find_category("water");
    if (!category)
        return nullptr;
    const auto& lists = category->items_by_name();
    const auto found = lists.find("water");
    // A name can be listed with no items left under it, and front() on an empty list would be
    // undefined.
    if (found == lists.end() || found->second.empty())
        return nullptr;
    return found->second.front();
}

std::unique_ptr<Kavo::MemoryImage> make_red_silhouette(Kavo::MemoryImage& image) {
    auto silhouette = std::make_unique<Kavo::MemoryImage>();
    copy_image_pixels(image, *silhouette);
    uint32_t* bits = silhouette->GetBits();
    const size_t count = silhouette->GetPixelCount();
    // The top byte, the alpha, stays; red becomes 255 and green and blue become 0. A pixel
    // 0x80123456 turns into 0x80FF0000.
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0xFF000000u) | 0x00FF0000u;
    // The pixels were written through a raw pointer, so the image has to be told that they
    // changed.
    silhouette->BitsChanged();
    return silhouette;
}

} // namespace tarvo::verdel
