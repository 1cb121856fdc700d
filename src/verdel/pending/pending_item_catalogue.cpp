// Plain stand-in bodies until the item catalogue is built.
#include "verdel/items/item_creator.h"

#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

ItemCreator::ItemCreator() = default;
ItemCreator::~ItemCreator() = default;
void ItemCreator::init(const std::shared_ptr<GameHolder>&) {}
void ItemCreator::add_prototype(const InventoryItem&) {}
InventoryItemPtr ItemCreator::create_item(const std::string&) const { return nullptr; }

} // namespace tarvo::verdel
