// The farm's bouquet orders: the location's fixed bouquets in order, then
// random ones drawn from the flowers the player has owned, and paying for
// an order handed in.
#include "tarvo/properties/property_text.h"
#include "vexlo/audio/sounds.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/farm.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/product.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

// Fills the farm's order slots and takes payment for them. Refilling, submitting and clearing all
// go through make_bouquet, which picks a flower list and has set_bouquet overwrite the slot. The
// choice rests on shared state: next_bouquet_set_ walks the fixed list, while owned_flowers_,
// topped up from the inventories when a random order is tried, limits what the random rules may
// ask for. Because slots are overwritten in place, a reference to an order shows its successor
// afterwards.
constexpr size_t full_order_count = 4;

bool is_index_of(int i, size_t count) { return i >= 0 && size_t(i) < count; }

} // namespace

void Farm::set_bouquet(int i, const std::vector<std::string>& flowers) {
    BouquetOrder order;
    for (const std::string& name : flowers) {
        auto product = std::make_shared<Product>();
        product->set_name(name);
        order.add_item(std::make_shared<ProductBouquetItem>(product));
    }
    // The new order takes over the old one's position before it is arranged and stored. The index
    // is not checked here, so callers must have done it.
    order.set_position(bouquets_[size_t(i)].position());
    order.arrange();
    bouquets_[size_t(i)] = std::move(order);
}

void Farm::make_bouquet(int i) {
    if (!is_index_of(i, bouquets_.size()))
        return;
    const int fixed = static_cast<int>(bouquet_sets_.size());
    // While random orders succeed the index stays at the end of the list, so the next call tries a
    // random one again. When none can be made, a list of five sets goes back to index 2, and sets
    // 2, 3 and 4 are used before the next random try.
    if (next_bouquet_set_ >= fixed) {
        if (!random_bouquet_sets_.empty() && make_random_bouquet(i))
            return;
        // The second half of the fixed list repeats from here on.
        next_bouquet_set_ = fixed / 2;
    }
    // With neither a random order nor a fixed set to take, the slot keeps what it held.
    if (fixed == 0)
        return;
    const BouquetSet& set = *bouquet_sets_[size_t(next_bouquet_set_)];
    ++next_bouquet_set_;
    set_bouquet(i, set.flowers);
}

bool Farm::make_random_bouquet(int i) {
    if (!is_index_of(i, bouquets_.size()) || random_bouquet_sets_.empty())
        return false;
    random_bouquet_sets_.sort([](const auto& a, const auto& b) { return a->day < b->day; });
    if (game_) {
        for (const std::string& name : random_bouquet_products_) {
            if (!game_->item_creator().has_item(name))
                continue;
            const InventoryItemPtr item = game_->item_creator().create_item(name);
            // One in stock at this moment is enough: the name stays in the set after the stock is
            // used up, until clear_bouquets empties it.
            if (item && game_->inventory_for(*item).item_count(*item) >= 1)
                owned_flowers_.insert(name);
        }
    }
    // The earliest rule once its day is reached, the latest before.
    const RandomBouquetSet& rule = random_bouquet_sets_.front()->day <= days_played_ ? *random_bouquet_sets_.front()
                                                                                     : *random_bouquet_sets_.back();

    // The three values are relative weights and need not add up to 1. With 1, 1 and 2, a fraction
    // of 0.3 gives 1.2, beyond the first weight but within the first two, so four flowers; 0.75
    // gives 3 and so five.
    const float size_draw = (rule.p_size3 + rule.p_size4 + rule.p_size5) * properties::random_fraction();
    const int size = rule.p_size3 >= size_draw ? 3 : size_draw <= rule.p_size3 + rule.p_size4 ? 4 : 5;

    // A flower counts when it has been owned and weighs something in the rule.
    const auto counts = [this](const FlowerWeight& entry) {
        return !entry.name.empty() && entry.weight > 0 && owned_flowers_.count(entry.name) != 0;
    };
    std::vector<std::string> chosen;
    // Each flower is drawn independently, so one kind can appear several times. With weights 2, 3
    // and 5, a fraction of 0.4 makes r 4; the first entry takes off 2, and the remaining 2 lies
    // within 3, so the second is drawn.
    for (int n = 0; n < size; ++n) {
        float r = properties::random_fraction();
        float total = 0;
        for (const FlowerWeight& entry : rule.weights)
            if (counts(entry))
                total += entry.weight;
        r *= total;
        const FlowerWeight* drawn = nullptr;
        for (const FlowerWeight& entry : rule.weights) {
            if (!counts(entry))
                continue;
            if (r <= entry.weight) {
                drawn = &entry;
                break;
            }
            r -= entry.weight;
        }
        // Reached when no flower of the rule counts. The slot is still untouched, which lets
        // make_bouquet fall back on a fixed set.
        if (!drawn)
            return false;
        chosen.push_back(drawn->name);
    }
    set_bouquet(i, chosen);
    return true;
}

void Farm::refill_bouquets() {
    // Only an empty list is resized; one that already has orders keeps its length.
    if (bouquets_.empty())
        bouquets_.resize(full_order_count);
    for (int i = 0; i < bouquet_count(); ++i)
        if (bouquets_[size_t(i)].flower_count() == 0)
            make_bouquet(i);
}

void Farm::submit_bouquet(const BouquetOrder& order) {
    // Points are given for whatever order is passed, while payment needs the farm's own object:
    // the loop compares addresses, so an equal copy earns no money.
    auto_bouquet_level_.add_points(order.flower_count());
    for (int i = 0; i < bouquet_count(); ++i) {
        if (&bouquets_[size_t(i)] != &order)
            continue;
        vexlo::play_sound("data/sounds/bouquet_submited");
        // The payment is worked out before make_bouquet, since the order refers to the very slot
        // that call overwrites.
        const int money = bouquet_payment(order);
        if (game_) {
            game_->add_money(money);
            game_->events().goods_sold(money);
        }
        make_bouquet(i);
    }
}

int Farm::bouquet_payment(const BouquetOrder& order) const {
    const DifficultyTable* difficulties = difficulty_table();
    // Without a game or a difficulty table the missing factor counts as 1, leaving the price
    // unscaled by it.
    return scaled_price(order.price(), game_ ? game_->skills_const().factor("sell_goods") : 1.0,
                        difficulties ? difficulties->sell_price_k() : 1.0f);
}

void Farm::clear_bouquets() {
    owned_flowers_.clear();
    next_bouquet_set_ = 0;
    for (int i = 0; i < bouquet_count(); ++i) {
        BouquetOrder& order = bouquets_[size_t(i)];
        // The old flowers go first, so a slot for which make_bouquet finds nothing does not keep
        // its former order.
        for (int slot = 0; slot < order.flower_count(); ++slot)
            order.clear_slot(slot);
        make_bouquet(i);
    }
}

} // namespace tarvo::verdel
