/*
 * Keeps the shop entries of a game by name and gives out working copies. The stored entries serve
 * only as prototypes: find_shop_item() clones one and refreshes the copy before anyone uses it,
 * leaving the stored entry alone.
 */
#include "verdel/items/shop_item.h"

#include <set>

#include "tarvo/logger.h"
#include "verdel/items/shop_item_kinds.h"

namespace tarvo::verdel {

namespace {

Logger shop_channel("verdel.shop", Logger::error_flag);

constexpr const char* entry_names[] = {"well", "water_storage", "product_storage", "ridges", "owl",
                                       "altar", "neptun", "horn", "clock"};

} // namespace

ShopItemSet make_shop_item_set(Game& game) {
    ShopItemSet set;
    // An entry's clone is made as the entry itself was, so the entry made is the one stored.
    for (const char* name : entry_names)
        if (std::shared_ptr<ShopItem> item = make_shop_item_kind(game, name))
            set[name] = std::move(item);
    return set;
}

std::shared_ptr<ShopItem> find_shop_item(const ShopItemSet& set, const std::string& name) {
    const auto found = set.find(name);
    if (found == set.end() || !found->second) {
        // The set is static, so a missing name is logged once per run, whichever ShopItemSet
        // lacked it.
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            shop_channel.entry() << "No shop entry \"" << name << "\"" << std::endl;
        return nullptr;
    }
    std::shared_ptr<ShopItem> item = found->second->clone();
    item->refresh();
    return item;
}

} // namespace tarvo::verdel
