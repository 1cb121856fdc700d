// Plain stand-in bodies until the inventory item base is built.
#include "verdel/items/inventory_item.h"

namespace tarvo::verdel {

void InventoryItem::write(io::OStream&) const {}
void InventoryItem::read(io::IStream&) {}

} // namespace tarvo::verdel
