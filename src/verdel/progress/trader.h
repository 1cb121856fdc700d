#pragma once
// A trader of a town: the goods kinds it deals in (inventory type keys) and
// what it sells to the player and buys from the player, per kind, as
// catalogue item names. Read from the location's data, saved with its town.
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "verdel/items/inventory_item.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::vexlo::xml {
class XmlNodeReader;
}

namespace tarvo::verdel {

class InventoryManager;
class ItemCreator;

struct Trader {
    using ItemsByName = std::map<std::string, std::list<InventoryItemPtr>>;

    std::string name;
    std::set<std::string> goods_kinds;
    // Goods kind to item name, in the order the data lists them.
    std::multimap<std::string, std::string> buy_list;
    std::multimap<std::string, std::string> sell_list;

    // New items of the buy list, in order; an empty pointer for a name the catalogue lacks.
    void collect_goods(const ItemCreator& catalogue, std::vector<InventoryItemPtr>& out) const;
    // Per sell-list item name that the inventory holds under the pair's kind: a copy of those items.
    void collect_sellable(InventoryManager& inventory, ItemsByName& out) const;
    // Adds the goods kinds of "farm/traders", the attribute named like the trader.
    void load_goods_kinds(const vexlo::xml::XmlNodeReader& location_document, const std::string& trader_name);
    // The lists of "farm/old_shop" of the location's data; nothing changes
    // when the document has no such element.
    void load_old_shop(const vexlo::xml::XmlNodeReader& location_document, const std::string& trader_name);

    bool operator==(const Trader&) const = default;
};

// Version 0, name, goods kinds, buy list, sell list.
void write_trader(io::OStream& out, const Trader& trader);
void read_trader(io::IStream& in, Trader& trader);

} // namespace tarvo::verdel
