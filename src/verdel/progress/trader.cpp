/*
 * Loads a trader's goods from the location's data, turns the lists into items, and saves them.
 * load_goods_kinds must run before load_old_shop, because the shop's goods are filtered by
 * goods_kinds. After that collect_goods creates items from buy_list through the catalogue, and
 * collect_sellable matches sell_list against an inventory.
 */
#include "verdel/progress/trader.h"

#include "tarvo/code_page.h"
#include "tarvo/io/containers.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/item_creator.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t trader_version = 0;

// The attribute's items, converted to the ANSI code page; none when it is missing.
std::vector<std::string> attribute_list(const vexlo::xml::Node& node, const std::string& name) {
    const vexlo::xml::Attribute* attribute = node.attribute(name);
    return attribute ? properties::split_semicolon_list(to_narrow_string(attribute->value()))
                     : std::vector<std::string>{};
}

void write_pairs(io::OStream& out, const std::multimap<std::string, std::string>& pairs) {
    io::write_map(out, pairs);
}

// As the map reader, keeping every pair of a repeated kind.
void read_pairs(io::IStream& in, std::multimap<std::string, std::string>& pairs) {
    pairs.clear();
    int32_t count = 0;
    // The list is already cleared here, so a count that cannot be read leaves it empty.
    if (!io::read_count(in, count, false))
        return;
    for (; count > 0; --count) {
        std::string kind, item;
        in.read_string(kind);
        if (in.good())
            in.read_string(item);
        // A pair cut off midway is dropped; the complete ones before it stay.
        if (!in.good())
            return;
        // Equal kinds keep their insertion order in a multimap, so the saved order of a kind's
        // items survives.
        pairs.emplace(std::move(kind), std::move(item));
    }
}

} // namespace

void Trader::collect_goods(const ItemCreator& catalogue, std::vector<InventoryItemPtr>& out) const {
    out.clear();
    // Items come out sorted by kind name, and within a kind in the order listed.
    for (const auto& [kind, item_name] : buy_list)
        out.push_back(catalogue.create_item(item_name));
}

void Trader::collect_sellable(InventoryManager& inventory, ItemsByName& out) const {
    out.clear();
    for (const auto& [kind, item_name] : sell_list) {
        const InventoryCategory* category = inventory.find_category(kind);
        if (!category)
            continue;
        const auto items = category->items_by_name().find(item_name);
        // An item name listed under two kinds ends up with the items of the kind that sorts last
        // among those holding it.
        if (items != category->items_by_name().end())
            out[item_name] = items->second;
    }
}

void Trader::load_goods_kinds(const vexlo::xml::XmlNodeReader& location_document, const std::string& trader_name) {
    if (const vexlo::xml::NodePtr traders = vexlo::xml::find_node(location_document, "farm/traders"))
        for (std::string& kind : attribute_list(*traders, trader_name))
            goods_kinds.insert(std::move(kind));
}

void Trader::load_old_shop(const vexlo::xml::XmlNodeReader& location_document, const std::string& trader_name) {
    const vexlo::xml::NodePtr shop = vexlo::xml::find_node(location_document, "farm/old_shop");
    if (!shop)
        return;
    name = trader_name;
    buy_list.clear();
    sell_list.clear();
    for (const vexlo::xml::NodePtr& child : shop->children) {
        // With goods_kinds holding just "seed", a seed element with buy "a;b" gives the pairs
        // seed-a and seed-b, while a tool element is skipped.
        if (!goods_kinds.count(child->name))
            continue;
        for (const std::string& item : attribute_list(*child, "buy"))
            buy_list.emplace(child->name, item);
        for (const std::string& item : attribute_list(*child, "sell"))
            sell_list.emplace(child->name, item);
    }
}

void write_trader(io::OStream& out, const Trader& trader) {
    // The fields carry no names in the stream, so read_trader must take them in this same order.
    out.write_int32(trader_version);
    out.write_string(trader.name);
    io::write_container(out, trader.goods_kinds);
    write_pairs(out, trader.buy_list);
    write_pairs(out, trader.sell_list);
}

void read_trader(io::IStream& in, Trader& trader) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(trader.name);
    io::read_set(in, trader.goods_kinds);
    read_pairs(in, trader.buy_list);
    read_pairs(in, trader.sell_list);
}

} // namespace tarvo::verdel
