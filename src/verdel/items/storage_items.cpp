/*
 * Makes the next level of a farm storage buyable as an inventory item. The item holds no level
 * itself: price and limit are asked of the current farm's storage at each call, and on_added()
 * upgrades that storage. The price finds the game through the shared link, the other two through
 * the owner passed in; the concrete classes pick the storage.
 */
#include "verdel/items/storage_items.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "verdel/farm/farm.h"
#include "verdel/items/shop_picture.h"
#include "verdel/model/game.h"
#include "verdel/model/game_holder.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t storage_item_version = 0;
}

void StorageItem::write(io::OStream& out) const {
    out.write_int32(storage_item_version);
    InventoryItem::write(out);
    io::write_shared(out, game_link_);
}

void StorageItem::read(io::IStream& in) {
    int32_t version = 0;
    // The version must be consumed even though nothing branches on it, because the base record and
    // the link follow it in the order write() uses.
    in.read_int32(version);
    InventoryItem::read(in);
    io::read_shared(in, game_link_);
}

int StorageItem::buy_price() const {
    Game* game = game_link_ ? game_link_->game() : nullptr;
    const Storage* storage = game ? storage_of(*game) : nullptr;
    return storage ? storage->next_level_price() : 0;
}

std::shared_ptr<vexlo::BasicSpot> StorageItem::create_shop_picture() const { return make_shop_picture(name()); }

void StorageItem::on_added(Game& owner) {
    if (Storage* storage = storage_of(owner))
        storage->upgrade();
}

bool StorageItem::is_at_limit(Game& owner) const {
    const Storage* storage = storage_of(owner);
    return !storage || !storage->can_upgrade();
}

std::shared_ptr<InventoryItem> ProductStorageItem::clone() const {
    // The clone shares the same GameHolder, so both items price against the same game.
    return std::make_shared<ProductStorageItem>(game_link_);
}

Storage* ProductStorageItem::storage_of(Game& owner) const {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    return farm ? &farm->product_storage() : nullptr;
}

std::shared_ptr<InventoryItem> WaterStorageItem::clone() const { return std::make_shared<WaterStorageItem>(game_link_); }

Storage* WaterStorageItem::storage_of(Game& owner) const {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    return farm ? &farm->water_storage() : nullptr;
}

} // namespace tarvo::verdel
