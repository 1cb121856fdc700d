/*
 * Holds the values of a well, saves them, and sets the well up on the current farm when it is
 * added. on_added works from the loaded name, pail and timings, so load_config or read must have
 * filled them before.
 */
#include "verdel/items/well_item.h"

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/farm/farm.h"
#include "verdel/items/item_data.h"
#include "verdel/items/shop_picture.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t well_version = 0;
}

void WellItem::write(io::OStream& out) const {
    out.write_int32(well_version);
    InventoryItem::write(out);
    out.write_string(name_);
    out.write_string(pail_);
    // The order of this list is the order in the saved record. read walks the same order, so the
    // two must change together.
    for (const int32_t value : {pail_height_, price_, delay_, fill_time_, water_capacity_})
        out.write_int32(value);
}

void WellItem::read(io::IStream& in) {
    int32_t version = 0;
    in.read_int32(version);
    InventoryItem::read(in);
    in.read_string(name_);
    in.read_string(pail_);
    for (int32_t* value : {&pail_height_, &price_, &delay_, &fill_time_, &water_capacity_})
        in.read_int32(*value);
}

std::shared_ptr<vexlo::BasicSpot> WellItem::create_shop_picture() const { return make_shop_picture(name_); }

std::shared_ptr<InventoryItem> WellItem::clone() const {
    auto well = std::make_shared<WellItem>();
    well->load_config(name_);
    return well;
}

void WellItem::on_added(Game& owner) {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    // Without a current farm nothing is placed.
    if (!farm)
        return;
    farm->place_dynamic_obstacle(name_);
    // A well without a pail is placed as an obstacle only and gets no well control.
    if (pail_.empty())
        return;
    farm->place_dynamic_obstacle(pail_);
    farm->add_well_control(pail_, delay_, fill_time_, water_capacity_, pail_height_);
}

void WellItem::load_config(const std::string& name) {
    const auto node = find_item_node("items/wells/" + name, "Can't find WellItem: ", name);
    name_ = name;
    // Everything is set back to its default before the attributes are read, so an item loaded a
    // second time keeps no pail or timing of the earlier well.
    pail_.clear();
    pail_height_ = 0;
    price_ = 0;
    delay_ = 10;
    fill_time_ = 10;
    water_capacity_ = 0;
    read_item_attribute(*node, "price", price_);
    read_item_attribute(*node, "delay", delay_);
    read_item_attribute(*node, "fill_time", fill_time_);
    read_item_attribute(*node, "water_capacity", water_capacity_);
    read_item_attribute(*node, "pail", pail_);
    read_item_attribute(*node, "pail_height", pail_height_);
}

} // namespace tarvo::verdel
