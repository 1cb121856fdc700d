/*
 * Presents the farm's power-up objects as inventory items. The price and the level belong to the
 * object, which the item finds through the game holder, the game and its current farm. When a step
 * of that path is missing, the price is 0 and the item counts as at its limit, hence unavailable.
 * Adding the item to an inventory raises the object's level.
 */
#include "verdel/items/power_up_item.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/farm/farm.h"
#include "verdel/model/game.h"
#include "verdel/model/game_holder.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t power_up_item_version = 0;

// The local shared pointer ends on return, so use the result at once, while the game still holds
// the farm.
Owl* owl_of(Game& owner) {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    return farm ? &farm->owl() : nullptr;
}

} // namespace

// The key is built from the member, as the parameter has been moved from; this needs name_
// declared before type_key_. The name "x" gives "x_inventory".
PowerUpItem::PowerUpItem(std::shared_ptr<GameHolder> game_holder, std::string name)
    : game_holder_(std::move(game_holder)), name_(std::move(name)), type_key_(name_ + "_inventory") {}

Farm* PowerUpItem::current_farm() const {
    Game* game = game_holder_ ? game_holder_->game() : nullptr;
    return game ? game->current_farm().get() : nullptr;
}

void PowerUpItem::write_head(io::OStream& out) const {
    out.write_int32(power_up_item_version);
    InventoryItem::write(out);
    io::write_shared(out, game_holder_);
}

// Must read in the order write_head writes: version, base record, game holder.
void PowerUpItem::read_head(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    io::read_shared(in, game_holder_);
}

void PowerUpItem::write(io::OStream& out) const {
    write_head(out);
    out.write_string(name_);
    out.write_string(type_key_);
}

void PowerUpItem::read(io::IStream& in) {
    read_head(in);
    in.read_string(name_);
    in.read_string(type_key_);
}

std::shared_ptr<vexlo::BasicSpot> PowerUpItem::create_shop_picture() const {
    return std::make_shared<vexlo::AnimationSpot>();
}

int PowerUpItem::buy_price() const {
    const PowerUpObject* object = power_up();
    return object ? object->price() : 0;
}

// Runs on filing, not when a save is read, so loading does not raise the level again.
void PowerUpItem::on_added(Game&) {
    if (PowerUpObject* object = power_up())
        object->level_up();
}

bool PowerUpItem::is_at_limit(Game&) const {
    const PowerUpObject* object = power_up();
    return !object || !object->has_next_level();
}

bool PowerUpItem::is_available(Game& owner) const { return !is_at_limit(owner); }

// The clone shares the game holder but starts unspent.
std::shared_ptr<InventoryItem> AltarItem::clone() const { return std::make_shared<AltarItem>(game_holder_); }

PowerUpObject* AltarItem::power_up() const {
    Farm* farm = current_farm();
    return farm ? &farm->altar() : nullptr;
}

std::shared_ptr<InventoryItem> NeptunItem::clone() const { return std::make_shared<NeptunItem>(game_holder_); }

PowerUpObject* NeptunItem::power_up() const {
    Farm* farm = current_farm();
    return farm ? &farm->neptun() : nullptr;
}

std::shared_ptr<InventoryItem> HornItem::clone() const { return std::make_shared<HornItem>(game_holder_); }

PowerUpObject* HornItem::power_up() const {
    Farm* farm = current_farm();
    return farm ? &farm->horn() : nullptr;
}

std::shared_ptr<InventoryItem> ClockItem::clone() const { return std::make_shared<ClockItem>(game_holder_); }

PowerUpObject* ClockItem::power_up() const {
    Farm* farm = current_farm();
    return farm ? &farm->clock() : nullptr;
}

// Only the head is stored, so the owl's name and type key do not come from the save.
void OwlItem::write(io::OStream& out) const { write_head(out); }

void OwlItem::read(io::IStream& in) { read_head(in); }

std::shared_ptr<InventoryItem> OwlItem::clone() const { return std::make_shared<OwlItem>(game_holder_); }

// Reaches the owl through the owner passed in, so this works without a game holder.
void OwlItem::on_added(Game& owner) {
    if (Owl* owl = owl_of(owner))
        owl->level_up();
}

bool OwlItem::is_at_limit(Game& owner) const {
    const Owl* owl = owl_of(owner);
    return !owl || !owl->has_next_level();
}

bool OwlItem::is_available(Game& owner) const { return !is_at_limit(owner); }

// Has no owner to ask, so it goes through the game holder like the other kinds.
PowerUpObject* OwlItem::power_up() const {
    Farm* farm = current_farm();
    return farm ? &farm->owl() : nullptr;
}

} // namespace tarvo::verdel
