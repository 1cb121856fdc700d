// The farm's record inside the saved game, and what reading it binds again
// from the location's data.
#include <algorithm>

#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/io/ptr_io.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

// Has to go up whenever the record gains a field, with a matching version test in read_farm.
// Version 1 added the automatic bouquet level, 2 the days played, 3 the owned flowers and 4 the
// combo values.
constexpr int32_t farm_version = 4;
// The least bytes one element takes on the stream: every record, string and
// object reference starts with an int32; an item on the ground adds its mark.
constexpr int64_t element_min_bytes = 4;
// Four bytes for the mark and at least four for the item's reference.
constexpr int64_t ground_entry_min_bytes = 8;

// The count goes first as an int32, then the elements in the container's order; read_counted
// expects just this layout.
template <class Container, class Write>
void write_counted(io::OStream& out, const Container& elements, Write write_element) {
    out.write_int32(int32_t(elements.size()));
    for (const auto& element : elements)
        write_element(out, element);
}

// Reads a checked count, then that many elements while the stream stays good.
template <class Read>
void read_counted(io::IStream& in, int64_t min_bytes, Read read_element) {
    int32_t count = 0;
    // If the count is refused, no element is read, and the container stays empty as the callers
    // cleared it.
    if (!io::read_checked_count(in, count, false, min_bytes))
        return;
    for (int32_t i = 0; i < count && in.good(); ++i)
        read_element();
}

template <class Item>
void write_ground_items(io::OStream& out, const std::map<int32_t, std::shared_ptr<Item>>& items) {
    write_counted(out, items, [](io::OStream& stream, const auto& entry) {
        // The mark is saved with the item because it is the key under which the way map knows the
        // spot. After loading, picking the item must free that same mark.
        stream.write_int32(entry.first);
        io::write_shared(stream, entry.second);
    });
}

template <class Item>
void read_ground_items(io::IStream& in, std::map<int32_t, std::shared_ptr<Item>>& items) {
    items.clear();
    read_counted(in, ground_entry_min_bytes, [&] {
        int32_t mark = 0;
        std::shared_ptr<Item> item;
        in.read_int32(mark);
        io::read_shared(in, item);
        // An entry cut off by the end of the stream is dropped, so no item ends up under a wrong
        // mark or as a null pointer from a failed read.
        if (in.good())
            items[mark] = std::move(item);
    });
}

void write_names(io::OStream& out, const auto& names) {
    write_counted(out, names, [](io::OStream& stream, const std::string& name) { stream.write_string(name); });
}

template <class Container>
void read_names(io::IStream& in, Container& names) {
    names.clear();
    read_counted(in, element_min_bytes, [&] {
        std::string name;
        in.read_string(name);
        // Inserting at the end works for sequences and for sets, so one function can serve
        // containers of either sort.
        if (in.good())
            names.insert(names.end(), std::move(name));
    });
}

void write_ridges(io::OStream& out, const std::list<std::shared_ptr<Ridge>>& ridges) {
    write_counted(out, ridges, [](io::OStream& stream, const auto& ridge) { write_ridge(stream, *ridge); });
}

void read_ridges(io::IStream& in, std::list<std::shared_ptr<Ridge>>& ridges) {
    ridges.clear();
    read_counted(in, element_min_bytes, [&] {
        auto ridge = std::make_shared<Ridge>();
        read_ridge(in, *ridge);
        // The ridge is stored even if its reading failed halfway. The loop then stops, and
        // read_farm skips after_read because the stream is no longer good.
        ridges.push_back(std::move(ridge));
    });
}

} // namespace

void write_bug_list(io::OStream& out, const std::list<std::shared_ptr<Bug>>& bugs) {
    write_counted(out, bugs, [](io::OStream& stream, const auto& bug) { write_bug(stream, *bug); });
}

// Each pest is built with the farm it belongs to, since that pointer is not part of the record and
// has to come from the caller.
void read_bug_list(io::IStream& in, Farm& farm, std::list<std::shared_ptr<Bug>>& bugs) {
    bugs.clear();
    read_counted(in, element_min_bytes, [&] {
        auto bug = std::make_shared<Bug>(&farm);
        read_bug(in, *bug);
        bugs.push_back(std::move(bug));
    });
}

// The order of the calls is the file format: the record has no field names, so read_farm must read
// the same fields in the same order. A field moved or added on one side only shifts all that
// follow it.
void write_farm(io::OStream& out, const Farm& farm) {
    out.write_int32(farm_version);
    out.write_string(farm.location_);
    out.write_float(farm.day_length_);
    out.write_float(farm.min_time_);
    out.write_float(farm.max_time_);
    out.write_float(farm.inc_time_);
    out.write_float(farm.time_left_);
    out.write_int32(farm.reserved_a_);
    out.write_int32(farm.reserved_b_);
    write_way_map(out, farm.way_map_);
    write_counted(out, farm.bouquets_, write_bouquet_order);
    out.write_int32(farm.next_bouquet_set_);
    write_bug_arriver(out, farm.bug_arriver_);
    write_inventory(out, farm.inventory_);
    write_controller_list(out, farm.controllers_);
    write_counted(out, farm.flying_products_,
                  [](io::OStream& stream, const auto& product) { write_flying_product(stream, *product); });
    write_water_storage(out, farm.water_storage_);
    write_product_storage(out, farm.product_storage_);
    write_owl(out, farm.owl_);
    write_power_up_object(out, farm.altar_);
    write_power_up_object(out, farm.neptun_);
    write_power_up_object(out, farm.horn_);
    write_power_up_object(out, farm.clock_);
    out.write_float(farm.time_factor_);
    write_ground_items(out, farm.dropped_quest_items_);
    write_ground_items(out, farm.dropped_items_);
    out.write_bool(farm.weather_chosen_);
    out.write_int32(farm.weather_kind_);
    write_names(out, farm.buy_vegetation_set_);
    out.write_bool(farm.buy_well_enabled_);
    out.write_bool(farm.buy_water_enabled_);
    out.write_bool(farm.manual_work_enabled_);
    write_auto_bouquet_level(out, farm.auto_bouquet_level_);
    farm.marks_obstacle_.write(out);
    write_names(out, farm.owned_flowers_);
    // The well is optional, so a flag tells the reader whether a well record follows.
    out.write_bool(farm.well_control_ != nullptr);
    if (farm.well_control_)
        write_well(out, *farm.well_control_);
    out.write_int32(farm.well_level_);
    write_bug_list(out, farm.bugs_);
    write_counted(out, farm.obstacles_,
                  [](io::OStream& stream, const auto& obstacle) { write_obstacle(stream, *obstacle); });
    // The three ridge lists are written one after the other, and a ridge's place on the field, for
    // sale or put away is known only from the list it is in.
    write_ridges(out, farm.ridges_);
    write_ridges(out, farm.uninstalled_ridges_);
    write_ridges(out, farm.removed_ridges_);
    out.write_int32(farm.days_played_);
    out.write_float(farm.combo_timer_);
    out.write_float(farm.combo_time_);
    out.write_int32(farm.combo_count_);
}

// Reads straight into the farm given, so a stream that fails midway leaves a mix of old and new
// values. Fields that an older version lacks keep the value they had before the call.
void read_farm(io::IStream& in, Farm& farm) {
    int32_t version = 0;
    if (!in.read_int32(version))
        return;
    // Versions 0 to 4 are accepted. A record from a newer program is refused before any field of
    // the farm has been changed.
    if (version < 0 || version > farm_version) {
        in.set_failure(("Unknown farm record version (" + std::to_string(version) + ").").c_str());
        return;
    }
    in.read_string(farm.location_);
    // The level sizes are the farm's own location's, whatever place is current.
    farm.auto_bouquet_level_.bind(farm.location_);
    in.read_float(farm.day_length_);
    in.read_float(farm.min_time_);
    in.read_float(farm.max_time_);
    in.read_float(farm.inc_time_);
    in.read_float(farm.time_left_);
    in.read_int32(farm.reserved_a_);
    in.read_int32(farm.reserved_b_);
    read_way_map(in, farm.way_map_);
    // The map read replaces every rectangle of the obstacles held before.
    farm.obstacles_.clear();
    farm.bouquets_.clear();
    // The order is created in the list first and then read in place.
    read_counted(in, element_min_bytes, [&] { read_bouquet_order(in, farm.bouquets_.emplace_back()); });
    in.read_int32(farm.next_bouquet_set_);
    read_bug_arriver(in, farm.bug_arriver_);
    read_inventory(in, farm.inventory_);
    read_controller_list(in, farm.controllers_);
    farm.flying_products_.clear();
    read_counted(in, element_min_bytes, [&] {
        auto product = std::make_shared<FlyingProduct>();
        read_flying_product(in, *product);
        farm.flying_products_.push_back(std::move(product));
    });
    read_water_storage(in, farm.water_storage_);
    read_product_storage(in, farm.product_storage_);
    read_owl(in, farm.owl_);
    read_power_up_object(in, farm.altar_);
    read_power_up_object(in, farm.neptun_);
    read_power_up_object(in, farm.horn_);
    read_power_up_object(in, farm.clock_);
    in.read_float(farm.time_factor_);
    read_ground_items(in, farm.dropped_quest_items_);
    read_ground_items(in, farm.dropped_items_);
    in.read_bool(farm.weather_chosen_);
    in.read_int32(farm.weather_kind_);
    read_names(in, farm.buy_vegetation_set_);
    in.read_bool(farm.buy_well_enabled_);
    in.read_bool(farm.buy_water_enabled_);
    in.read_bool(farm.manual_work_enabled_);
    // A version 0 record goes straight on to the marks obstacle here; reading a level anyway would
    // take that obstacle's bytes for it.
    if (version >= 1)
        read_auto_bouquet_level(in, farm.auto_bouquet_level_);
    read_marks_obstacle(in, farm.marks_obstacle_);
    if (version >= 3)
        read_names(in, farm.owned_flowers_);
    bool has_well = false;
    in.read_bool(has_well);
    // The stream is checked too, so a flag from a failing read does not create a well.
    if (has_well && in.good()) {
        farm.well_control_ = std::make_unique<WellControl>(&farm);
        read_well(in, *farm.well_control_);
    }
    farm.well_level_ = 0;
    in.read_int32(farm.well_level_);
    read_bug_list(in, farm, farm.bugs_);
    // The power-ups' levels put their obstacles on the field while loading,
    // but the map read holds their rectangles already and the list follows.
    for (const auto& placed : farm.obstacles_)
        farm.way_map_.remove_rect(placed->position(), placed->size());
    // The rectangles were removed just before, while the list still named them. Clearing it first
    // would leave them in the way map for good.
    farm.obstacles_.clear();
    read_counted(in, element_min_bytes, [&] {
        // These are new objects, not the ones held in dynamic_obstacles_, which is why
        // remove_dynamic_obstacle compares by value. No rectangles are added for them.
        auto obstacle = std::make_shared<Obstacle>();
        read_obstacle(in, *obstacle);
        farm.obstacles_.push_back(std::move(obstacle));
    });
    read_ridges(in, farm.ridges_);
    read_ridges(in, farm.uninstalled_ridges_);
    read_ridges(in, farm.removed_ridges_);
    if (version >= 2)
        in.read_int32(farm.days_played_);
    // All three combo values came with the same version, so they are read together or not at all.
    if (version >= 4) {
        in.read_float(farm.combo_timer_);
        in.read_float(farm.combo_time_);
        in.read_int32(farm.combo_count_);
    }
    // The links are bound again only after a complete read; on a failed stream the ridges stay
    // without their farm.
    if (in.good())
        farm.after_read();
}

// Restores what the record does not hold: the pointers between farm, ridges and plants, and the
// settings that come from the location's data. It relies on location_ and the ridge lists having
// been read.
void Farm::after_read() {
    for (const auto& ridge : ridges_) {
        // A ridge read from the stream was built without a farm and needs this before it can be
        // used on the field.
        ridge->attach(this);
        if (Vegetation* plant = ridge->vegetation())
            plant->set_ridge(ridge.get());
    }
    // Only the farm is bound here; set_ridges strips the plants from ridges it moves to these two
    // lists.
    for (const auto& ridge : uninstalled_ridges_)
        ridge->attach(this);
    for (const auto& ridge : removed_ridges_)
        ridge->attach(this);
    read_bouquet_set();
    read_random_bouquet_set();
    // Where the location's data gives a time, it replaces the day length from the record, so a
    // changed setting also reaches saved games.
    if (const auto farm_node = vexlo::xml::find_node(location_xml(location_), "farm")) {
        if (const auto* time = farm_node->attribute("time"))
            day_length_ = time->float_value();
        // The record holds the static obstacles already: only missing ones are added.
        read_obstacles(*farm_node, true);
    }
    // The day may not be shorter than the time still left in it. If the data now says 120 and the
    // record has 150 left, the length becomes 150.
    if (day_length_ < time_left_)
        day_length_ = time_left_;
    reload_config();
}

} // namespace tarvo::verdel
