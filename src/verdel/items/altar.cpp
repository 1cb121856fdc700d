/*
 * Reads an altar's item list and drop point from its level's properties, asks the farm to drop a
 * prize there, and picks a random name from the list.
 */
#include "platform/crt_random.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_object.h"

namespace tarvo::verdel {

// The level's own "position" is the drop point; a level without one, or
// without "drop_offset", keeps the previous level's.
void Altar::load_action_config() {
    vexlo::VexloPropertyHolder* holder = level_holder();
    if (!holder)
        return;
    holder->value("items", "", properties::make_string_updater(items_));
    holder->offset_value("drop_offset", drop_offset_, properties::make_vector2_updater(drop_offset_));
    holder->point_value("position", drop_position_, properties::make_point_updater(drop_position_));
}

void Altar::perform_action(const math::Point2<int>&) {
    // The offset is added at each drop: position (100, 50) with offset (5, -10) gives (105, 40).
    farm()->drop_altar_prize({drop_position_.x() + drop_offset_.x(), drop_position_.y() + drop_offset_.y()});
}

std::string Altar::random_drop_item() const {
    if (level() <= 0)
        return {};
    const std::vector<std::string> names = properties::split_semicolon_list(items_);
    if (names.empty())
        return {};
    // The remainder keeps the index inside the list: 7 with 3 names picks index 1. An empty list
    // has to return earlier, since a remainder by zero is undefined.
    return names[size_t(platform::crt_rand()) % names.size()];
}

} // namespace tarvo::verdel
