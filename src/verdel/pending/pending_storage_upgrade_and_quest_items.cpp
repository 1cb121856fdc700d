// Plain stand-in bodies until storage, upgrade and quest items are built.
#include "verdel/items/quest_item.h"

namespace tarvo::verdel {

void QuestItem::write(io::OStream&) const {}
void QuestItem::read(io::IStream&) {}
std::shared_ptr<vexlo::BasicSpot> QuestItem::create_shop_picture() const { return nullptr; }
std::shared_ptr<InventoryItem> QuestItem::clone() const { return nullptr; }

} // namespace tarvo::verdel
