#pragma once
// The inventory: items filed by type key (categories) and by name within a
// category, each name list in filing order. Spent items stay counted until
// the next purge. Listeners hear of every change.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "verdel/items/inventory_item.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class Game;

class InventoryCategory {
public:
    using ItemList = std::list<InventoryItemPtr>;
    using ItemsByName = std::map<std::string, ItemList>;

    void add_item(const InventoryItemPtr& item);
    int remove_items(const InventoryItem& item, int count);
    bool purge_spent();
    // Moves items whose name changed since they were filed to their new name's list.
    void refile_renamed();
    int total_count() const;
    const ItemsByName& items_by_name() const { return items_; }
    bool has_same_slot_item(const InventoryItem& item) const;
    InventoryItemPtr find_shared_item(const InventoryItem& item) const;
    void set_owner(Game* owner) { owner_ = owner; }
    Game* owner() const { return owner_; }
    void end_day();
    void register_prototypes(Game& game) const;
    void assign(const InventoryCategory& other) {
        owner_ = other.owner_;
        items_ = other.items_;
    }

    friend void write_inventory_category(io::OStream& out, const InventoryCategory& category);
    friend void read_inventory_category(io::IStream& in, InventoryCategory& category);

private:
    Game* owner_ = nullptr;
    ItemsByName items_;
};

class InventoryManager {
public:
    using Listener = std::function<void(InventoryManager*)>;

    explicit InventoryManager(Game* owner) : owner_(owner) {}
    InventoryManager(const InventoryManager&) = delete;
    InventoryManager& operator=(const InventoryManager&) = delete;

    Game* owner() const { return owner_; }
    void add_item(const InventoryItemPtr& item);
    int remove_items(const InventoryItem& item, int count);
    void add_category(const std::string& type_key);
    InventoryCategory* find_category(const std::string& type_key);
    int item_count(const InventoryItem& item) const;
    void purge_spent();
    void notify_changed();
    bool has_same_slot_item(const InventoryItem& item) const;
    InventoryItemPtr find_shared_item(const InventoryItem& item) const;
    void end_day();
    int add_listener(Listener listener);
    void remove_listener(int id) { listeners_.erase(id); }
    const std::map<std::string, InventoryCategory>& categories() const { return categories_; }

    friend void write_inventory(io::OStream& out, const InventoryManager& inventory);
    friend void read_inventory(io::IStream& in, InventoryManager& inventory);

private:
    Game* owner_;
    std::map<std::string, InventoryCategory> categories_;
    std::map<int, Listener> listeners_;
    int next_listener_id_ = 0;
};

// The category record: version 0, then per name (ascending, empty lists
// included) the name and its items as shared object references.
void write_inventory_category(io::OStream& out, const InventoryCategory& category);
// Replaces the category's names with those read; stops at the first stream failure.
void read_inventory_category(io::IStream& in, InventoryCategory& category);
// Version 0, then per category (ascending type key) the key and its record.
void write_inventory(io::OStream& out, const InventoryManager& inventory);
// Replaces the categories, then registers the first item of every name with
// the owner's catalogue.
void read_inventory(io::IStream& in, InventoryManager& inventory);

} // namespace tarvo::verdel
