/*
 * Binds each difficulty's price, bug life, pour count and experience factors, 1.0 to begin with,
 * to the common properties, and keeps the pointer through which the current table is found.
 */
#include "verdel/model/difficulty_table.h"

#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

namespace {
DifficultyTable* current_table = nullptr;
constexpr int difficulty_count = 2;
} // namespace

std::string difficult_name(int difficulty) {
    switch (difficulty) {
    case 0: return "casual";
    case 1: return "hardcore";
    default: return "unknown";
    }
}

DifficultyTable::DifficultyTable()
    : buy_price_(difficulty_count, 1.0f),
      sell_price_(difficulty_count, 1.0f),
      bug_life_(difficulty_count, 1.0f),
      pour_count_(difficulty_count, 1.0f),
      exp_(difficulty_count, 1.0f) {
    for (int d = 0; d < difficulty_count; ++d) {
        const std::string path = "root/difficult/dif_" + std::to_string(d) + "_" + difficult_name(d);
        auto& holder = holders_.emplace_back(std::make_unique<vexlo::VexloPropertyHolder>(path, true));
        // The updater is made from the vector's own entry, so the vectors get their full size
        // before the loop and must not be resized later. For d = 1 entry 1 of each vector is bound
        // under "root/difficult/dif_1_hardcore".
        const auto bind = [&](const char* name, std::vector<float>& factors) {
            float& entry = factors[size_t(d)];
            holder->float_value(name, entry, properties::make_float_updater(entry));
        };
        bind("buy_price", buy_price_);
        bind("sell_price", sell_price_);
        bind("bug_life", bug_life_);
        bind("pour_count", pour_count_);
        bind("exp_k", exp_);
    }
}

// Defined here because unique_ptr needs the complete holder type to delete it, and the header only
// declares that type.
DifficultyTable::~DifficultyTable() = default;

DifficultyTable* difficulty_table() { return current_table; }
void set_difficulty_table(DifficultyTable* table) { current_table = table; }

} // namespace tarvo::verdel
