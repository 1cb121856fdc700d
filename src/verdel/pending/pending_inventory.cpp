// Plain stand-in bodies until the inventory is built.
#include "verdel/items/inventory_manager.h"

namespace tarvo::verdel {

// Answers inventory calls as if nothing were stored, at both the category and the manager level.
// Adding keeps no item, counts and removals give 0, and lookups give null. Callers must therefore
// handle an item that cannot be found even directly after adding it.
void InventoryCategory::add_item(const InventoryItemPtr&) {}
int InventoryCategory::remove_items(const InventoryItem&, int) { return 0; }
bool InventoryCategory::purge_spent() { return false; }
void InventoryCategory::refile_renamed() {}
int InventoryCategory::total_count() const { return 0; }
bool InventoryCategory::has_same_slot_item(const InventoryItem&) const { return false; }
InventoryItemPtr InventoryCategory::find_shared_item(const InventoryItem&) const { return nullptr; }
void InventoryCategory::end_day() {}
void InventoryCategory::register_prototypes(Game&) const {}

void InventoryManager::add_item(const InventoryItemPtr&) {}
// The result is 0 whatever count is asked for, so a request to remove 3 items reports none
// removed.
int InventoryManager::remove_items(const InventoryItem&, int) { return 0; }
void InventoryManager::add_category(const std::string&) {}
// Gives null even for a name just passed to add_category.
InventoryCategory* InventoryManager::find_category(const std::string&) { return nullptr; }
int InventoryManager::item_count(const InventoryItem&) const { return 0; }
void InventoryManager::purge_spent() {}
void InventoryManager::notify_changed() {}
bool InventoryManager::has_same_slot_item(const InventoryItem&) const { return false; }
InventoryItemPtr InventoryManager::find_shared_item(const InventoryItem&) const { return nullptr; }
void InventoryManager::end_day() {}
// The listener is dropped rather than stored, so notify_changed has nobody to call, and -1 is
// returned for every registration.
int InventoryManager::add_listener(Listener) { return -1; }

void write_inventory(io::OStream&, const InventoryManager&) {}
void read_inventory(io::IStream&, InventoryManager&) {}

} // namespace tarvo::verdel
