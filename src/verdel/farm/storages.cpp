/*
 * Installs storage levels and shows how full they are. level_ is the index of the last installed
 * level, -1 for none, and rebuild_pictures turns levels 0 to level_ into pictures and field
 * obstacles. Capacity is summed over the pictures, so a level change must rebuild them before
 * anything counts room. Each kind's update_fill counts its items in the farm's inventory, and
 * set_fill spreads the result. A stream holds the level, fill and limit, while level data is
 * loaded again from the location.
 */
#include "verdel/farm/storages.h"

#include <algorithm>

#include "tarvo/code_page.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/resources/skin.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/farm.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/water.h"
#include "verdel/model/point_stream.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

// Version 0 streams also carry the list of levels; the level limit is present from version 2 on.
constexpr int32_t storage_version = 2;

// Held items over capacity; 0 when nothing can be held.
float fill_of(int count, int capacity) {
    return capacity > 0 ? static_cast<float>(count) / static_cast<float>(capacity) : 0.0f;
}

// "x; y": exactly two numbers give the point, anything else (0, 0).
math::Point2<int> read_level_position(std::wstring_view text) {
    const std::vector<int> numbers = properties::parse_int_list(to_narrow_string(text));
    return numbers.size() == 2 ? math::Point2<int>{numbers[0], numbers[1]} : math::Point2<int>{};
}

// A level of an old stream, read to be dropped.
void read_old_level(io::IStream& in, StorageLevel& level) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_string(level.object);
    read_point(in, level.position);
    in.read_int32(level.progress_height);
    in.read_int32(level.capacity);
    in.read_int32(level.price);
}

} // namespace

int Storage::draw_priority() const {
    if (pictures_.empty())
        return 0;
    const ChangeCapacityObject& last = *pictures_.back();
    return last.position().y() + last.size().height();
}

void Storage::draw(Kavo::Graphics& g) {
    for (const auto& picture : pictures_)
        picture->draw(g);
}

// Leaves fill_ and max_level_ as they were.
void Storage::clear() {
    level_ = -1;
    levels_.clear();
    pictures_.clear();
}

void Storage::add_level(const std::string& object, const math::Point2<int>& position, int progress_height,
                        int capacity, int price) {
    levels_.push_back({object, position, progress_height, capacity, price});
}

void Storage::load_levels(const vexlo::xml::Node& node) {
    levels_.clear();
    for (const auto& child : node.children) {
        const auto* object = child->attribute("object");
        const auto* position = child->attribute("position");
        const auto* progress_height = child->attribute("progress_height");
        const auto* capacity = child->attribute("capacity");
        const auto* price = child->attribute("price");
        if (!object || !position || !progress_height || !capacity || !price)
            continue;
        add_level(to_narrow_string(object->value()), read_level_position(position->value()),
                  progress_height->int_value(), capacity->int_value(), price->int_value());
    }
}

void Storage::upgrade() {
    if (!can_upgrade())
        return;
    if (level_ >= 0)
        farm_->remove_dynamic_obstacle(levels_[size_t(level_)].object);
    ++level_;
    rebuild_pictures();
    // Told last, so that whoever reacts already finds the new picture counted in capacity().
    inventory().notify_changed();
}

// Every picture stands for an equal share, whatever its level's capacity. With two pictures and a
// fill of 0.75 the share is 0.5: the first shows 1 and leaves 0.25, which the second shows as 0.5.
// The argument is not stored in fill_.
void Storage::set_fill(float fill) {
    const size_t count = pictures_.size();
    if (count == 0)
        return;
    const float share = 1.0f / static_cast<float>(count);
    for (const auto& picture : pictures_) {
        picture->set_fill(fill > share ? 1.0f : fill * static_cast<float>(count));
        fill = std::max(fill - share, 0.0f);
    }
}

float Storage::picture_fill(int i) {
    update_fill();
    return i >= 0 && i < pictures_count() ? pictures_[size_t(i)]->fill() : 0.0f;
}

int Storage::next_level_price() const { return can_upgrade() ? levels_[size_t(level_ + 1)].price : 0; }

// The default limit is the largest int, so without a set limit this is the number of levels.
int Storage::max_level() const { return std::min(max_level_, levels_count()); }

void Storage::set_max_level(int n) {
    max_level_ = n;
    // Only ever lowers: a higher limit installs nothing by itself.
    if (n < installed_levels())
        set_level(n);
}

void Storage::set_level(int n) {
    // Turns a count into an index. With three levels, 5 gives index 2 and 0 gives -1, which means
    // none installed.
    level_ = std::clamp(n, 0, levels_count()) - 1;
    rebuild_pictures();
    // Has to follow the rebuild, since the excess is measured against the capacity of the new
    // pictures.
    drop_excess();
    inventory().notify_changed();
}

// With level capacities 10, 20 and 30 and two pictures built, the total is 30. Before the pictures
// are built it is 0, even if level_ says otherwise.
int Storage::capacity() const {
    int total = 0;
    for (int i = 0; i < pictures_count() && i < levels_count(); ++i)
        total += levels_[size_t(i)].capacity;
    return total;
}

std::shared_ptr<ChangeCapacityObject> Storage::make_picture(const StorageLevel& level) const {
    const PictureNames names = picture_names();
    vexlo::Skin& main_skin = *vexlo::skin();
    const std::string folder = names.folder + level.object + "/";
    Kavo::Image* background = main_skin.image(folder + names.background);
    Kavo::MemoryImage& content = *main_skin.image(folder + names.content);
    Kavo::MemoryImage& mask = *main_skin.image(folder + "mask");
    return std::make_shared<ChangeCapacityObject>(background, content, mask, level.progress_height);
}

void Storage::rebuild_pictures() {
    // level_ may come from a stream while the levels come from the location's data, so it can
    // point past them; the pictures then stay as they are.
    if (level_ >= levels_count())
        return;
    pictures_.clear();
    for (int i = 0; i <= level_; ++i) {
        const StorageLevel& level = levels_[size_t(i)];
        auto picture = make_picture(level);
        picture->set_position(level.position);
        farm_->place_dynamic_obstacle(level.object);
        pictures_.push_back(std::move(picture));
    }
    // New pictures take over the last known fill without a new count of the inventory.
    set_fill(fill_);
}

InventoryManager& Storage::inventory() const { return farm_->inventory(); }

void Storage::write(io::OStream& out) const {
    out.write_int32(storage_version);
    out.write_int32(level_);
    out.write_float(fill_);
    out.write_int32(max_level_);
}

void Storage::read(io::IStream& in) {
    int32_t version = 0;
    if (!in.read_int32(version) || !in.read_int32(level_))
        return;
    // The old list sits between the level and the fill, so it must be read through for the fill to
    // be found.
    if (version == 0) {
        std::vector<StorageLevel> old_levels;
        io::read_vector(in, old_levels, read_old_level);
    }
    in.read_float(fill_);
    if (version >= 2)
        in.read_int32(max_level_);
    if (!in.good())
        return;
    // Taking levels from the data again lets changed prices and capacities reach saved games.
    levels_.clear();
    if (farm_) {
        if (const auto node = vexlo::xml::find_node(location_xml(farm_->location()), data_node()))
            load_levels(*node);
    }
    after_read();
}

void WaterStorage::update_fill() {
    fill_ = fill_of(inventory().item_count(Water()), capacity());
    set_fill(fill_);
}

int WaterStorage::level_capacity_checked(int i) const {
    return i >= 0 && i < levels_count() ? levels_[size_t(i)].capacity : 0;
}

void WaterStorage::after_read() {
    // This rebuilds only when it lowers the installed levels, so the rebuild after it covers the
    // case where the limit changes nothing.
    set_max_level(max_level_);
    rebuild_pictures();
}

void WaterStorage::drop_excess() {
    // With 25 water and room for 20, 5 are removed.
    const int excess = inventory().item_count(Water()) - capacity();
    if (excess <= 0)
        return;
    inventory().remove_items(Water(), excess);
    if (Game* game = farm_->game())
        game->remove_spent_items();
}

void ProductStorage::update_fill() {
    const InventoryCategory* products = inventory().find_category("product");
    // A missing category counts as no products, and the fill is held to 1, unlike the water's.
    fill_ = std::clamp(fill_of(products ? products->total_count() : 0, capacity()), 0.0f, 1.0f);
    set_fill(fill_);
}

void ProductStorage::drop_excess() {
    InventoryCategory* products = inventory().find_category("product");
    if (!products)
        return;
    int excess = products->total_count() - capacity();
    if (excess <= 0)
        return;
    for (const auto& [name, items] : products->items_by_name())
        for (const auto& item : items) {
            // Leaves only the inner loop, but excess is then negative, so each later name stops at
            // its first item. With an excess of 2, two items are marked and no more.
            if (excess-- <= 0)
                break;
            // Items are only marked here; the sweep waits until the loops are done walking the
            // inventory's containers.
            item->mark_spent();
        }
    if (Game* game = farm_->game())
        game->remove_spent_items();
}

void write_water_storage(io::OStream& out, const WaterStorage& storage) { storage.write(out); }
void read_water_storage(io::IStream& in, WaterStorage& storage) { storage.read(in); }
void write_product_storage(io::OStream& out, const ProductStorage& storage) { storage.write(out); }
void read_product_storage(io::IStream& in, ProductStorage& storage) { storage.read(in); }

} // namespace tarvo::verdel
