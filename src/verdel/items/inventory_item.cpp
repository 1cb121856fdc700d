/*
 * Reads and writes the base record that holds an item's spent flag, and turns base prices into
 * what the player pays or is paid. Both directions go through scaled_price, with their own skill
 * name and their own factor of the difficulty table.
 */
#include "verdel/items/inventory_item.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/progress/skills.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t base_record_version = 0;

// The current difficulty's factor, 1 while no table runs.
float difficulty_factor(float (DifficultyTable::*factor)() const) {
    const DifficultyTable* table = difficulty_table();
    return table ? (table->*factor)() : 1.0f;
}
} // namespace

void InventoryItem::write(io::OStream& out) const {
    out.write_int32(base_record_version);
    out.write_bool(spent_);
}

void InventoryItem::read(io::IStream& in) {
    // Every version has the same record.
    int32_t version = 0;
    // When the version cannot be read, the flag keeps the value it had.
    if (in.read_int32(version))
        in.read_bool(spent_);
}

int scaled_price(int base, double skill_factor, float difficulty_factor) {
    // Both factors apply before the one rounding: 5 x 0.9 x 1.5 is 6.75 and gives 7, while
    // rounding 4.5 to 5 in between would give 8.
    const double skilled = double(base) * skill_factor;
    return static_cast<int>(skilled * double(difficulty_factor) + 0.5);
}

int effective_buy_price(const InventoryItem& item, const Skills& skills) {
    return effective_buy_price(item.buy_price(), skills);
}

int effective_buy_price(int base_price, const Skills& skills) {
    return scaled_price(base_price, skills.factor("buy_goods"), difficulty_factor(&DifficultyTable::buy_price_k));
}

int effective_sell_price(const InventoryItem& item, const Skills& skills) {
    return scaled_price(item.sell_price(), skills.factor("sell_goods"),
                        difficulty_factor(&DifficultyTable::sell_price_k));
}

} // namespace tarvo::verdel
