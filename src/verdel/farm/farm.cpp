/*
 * Builds a farm from its location's XML node and property paths, and answers questions about its
 * ridges. Obstacles and installed ridges go both into their lists and into the way map, so the two
 * have to be filled together. The prize and bouquet tables hang on property updaters: the updater
 * of a count clears its table and builds it again from numbered entries, using the path of a
 * holder the farm keeps. load_config empties the field and reads it whole, whereas reload_config
 * takes in only the dynamic obstacles, the well's names and the prizes and leaves the rest of a
 * running farm as it is.
 */
#include "verdel/farm/farm.h"

#include <algorithm>
#include <cstdio>

#include "tarvo/code_page.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/bug.h"
#include "verdel/farm/effects_object.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/dropped_item.h"
#include "verdel/items/quest_item.h"
#include "verdel/model/game_documents.h"
#include "verdel/progress/medal_managers.h"

namespace tarvo::verdel {

namespace {

constexpr int field_width = 800;
constexpr int field_height = 600;
// The cells divide the field evenly: 800 / 25 = 32 across and 600 / 15 = 40 down.
constexpr int cell_width = 25;
constexpr int cell_height = 15;
// Room reserved up front for a numbered table; a larger count still reads,
// growing as it goes, so a wild count cannot take the memory before any entry.
constexpr int max_reserved_entries = 256;

std::string attribute_text(const vexlo::xml::Node& node, const char* name, const std::string& fallback = {}) {
    const auto* attribute = node.attribute(name);
    return attribute ? to_narrow_string(attribute->value()) : fallback;
}

float attribute_float(const vexlo::xml::Node& node, const char* name) {
    const auto* attribute = node.attribute(name);
    return attribute ? attribute->float_value() : 0.0f;
}

// "/prize.00001": a five-digit zero-padded entry number.
std::string numbered_entry(const char* prefix, int n) {
    // Five digits is a minimum width, so 123456 is written in full; the buffer holds even the
    // longest int with its sign and terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", n);
    return std::string(prefix) + digits;
}

// A negative count becomes 0 here, before reserve_for casts it to size_t, where -1 would turn into
// an enormous number.
int checked_count(int count) { return std::max(count, 0); }

void reserve_for(auto& container, int count) {
    container.reserve(size_t(std::min(count, max_reserved_entries)));
}

std::shared_ptr<vexlo::VexloPropertyHolder> farm_common_holder(const std::string& path) {
    return std::make_shared<vexlo::VexloPropertyHolder>(path, true);
}

} // namespace

std::shared_ptr<Obstacle> read_visual_object_config(const vexlo::xml::Node& node) {
    math::Point2<int> position;
    math::Dimensions2<int> size;
    const auto* position_text = node.attribute("position");
    const auto* dimensions_text = node.attribute("dimensions");
    // Position and size are taken together or not at all: if either attribute is missing or has
    // fewer than two numbers, both keep their defaults. Numbers after the second are ignored.
    if (position_text && dimensions_text) {
        const std::vector<int> at = properties::parse_int_list(to_narrow_string(position_text->value()));
        const std::vector<int> extent = properties::parse_int_list(to_narrow_string(dimensions_text->value()));
        if (at.size() >= 2 && extent.size() >= 2) {
            position = {at[0], at[1]};
            size = {extent[0], extent[1]};
        }
    }
    math::Vector2<int> offset;
    if (const auto* offset_text = node.attribute("image_offset"); offset_text && !offset_text->value().empty()) {
        const std::vector<int> values = properties::parse_int_list(to_narrow_string(offset_text->value()));
        // Stricter than the position: anything but exactly two numbers leaves the default offset.
        if (values.size() == 2)
            offset = {values[0], values[1]};
    }
    auto obstacle = std::make_shared<Obstacle>(position, size, attribute_text(node, "image"), offset);
    if (const auto* priority = node.attribute("draw_priority_offset"))
        obstacle->set_draw_priority_offset(priority->int_value());
    return obstacle;
}

// Reads no configuration: the location is empty and load_config is not called, so such a farm
// starts without ridges or obstacles.
Farm::Farm(Game* game) : Farm(game, std::string(), MembersOnly{}) {}

Farm::Farm(Game* game, const std::string& location, MembersOnly)
    : game_(game),
      location_(location),
      bug_arriver_(this),
      inventory_(game),
      water_storage_(this),
      owl_(this),
      altar_(this),
      neptun_(this),
      horn_(this),
      clock_(this),
      marks_obstacle_(this, "marks_obstacle"),
      product_storage_(this),
      auto_bouquet_level_(this, location),
      // A farm outside a game (tools, tests) has no medals to count.
      bouquet_medal_manager_(game ? std::make_unique<BouqetMedalManager>(game, this) : nullptr),
      bug_config_("root/bugs", true) {}

Farm::Farm(Game* game, const std::string& location) : Farm(game, location, MembersOnly{}) {
    // Runs first because the steps below build on it; the marks that apply_current works with, for
    // one, are loaded in here.
    load_config();
    inventory_.add_category("product");
    weather_chosen_ = true;
    weather_kind_ = 0;
    owl_.load_level();
    altar_.load_level();
    neptun_.load_level();
    horn_.load_level();
    clock_.load_level();
    marks_obstacle_.apply_current();
    time_factor_ = 1.0f;
    // The updater lets later changes of the property reach combo_time_. combo_timer_ just takes
    // the value read now and does not follow such a change.
    combo_time_ = bug_config_.float_value("combo_time", 3.0f, properties::make_float_updater(combo_time_));
    combo_timer_ = combo_time_;
}

Farm::~Farm() = default;

void Farm::load_config() {
    // The way map is set up before any reading, since obstacles and installed ridges add their
    // rectangles to it as they are read.
    way_map_.init(field_width, field_height, cell_width, cell_height);
    obstacles_.clear();
    ridges_.clear();
    uninstalled_ridges_.clear();
    water_storage_.clear();
    product_storage_.clear();
    reserved_a_ = reserved_b_ = 0;
    marks_obstacle_.clear_marks();

    // Without a farm node the day times, obstacles and storage levels are skipped, but ridges,
    // prizes and bouquets are still read, because they come from property paths.
    if (const auto farm_node = vexlo::xml::find_node(location_xml(location_), "farm")) {
        read_day_times(*farm_node);
        read_obstacles(*farm_node);
        read_farm_elements(*farm_node);
    }
    const std::string ridges_path = "root/locations/" + location_ + "/farm/ridges/";
    // A location that gives no ridges_count starts with three installed ridges and none in
    // reserve.
    read_start_ridges(ridges_path + "at_start", 3, true);
    read_start_ridges(ridges_path + "not_installed", 0, false);
    read_prizes();
    bug_arriver_.bind_properties();
    read_bouquet_set();
    read_random_bouquet_set();
    // Both storages were emptied above and got their levels in read_farm_elements, so upgrade has
    // to come after that.
    water_storage_.upgrade();
    product_storage_.upgrade();
}

void Farm::read_day_times(const vexlo::xml::Node& farm_node) {
    if (const auto* time = farm_node.attribute("time")) {
        // A lone "time" means a day of fixed length: the minimum equals the maximum and nothing is
        // added.
        day_length_ = time_left_ = min_time_ = max_time_ = time->float_value();
        inc_time_ = 0;
    }
    // Read second, so it wins when both are present: time 60 with min_time 40, max_time 90 and
    // inc_time 5 gives a day of 40 within 40 to 90. An absent max_time or inc_time reads as 0.
    if (const auto* min_time = farm_node.attribute("min_time")) {
        min_time_ = min_time->float_value();
        max_time_ = attribute_float(farm_node, "max_time");
        inc_time_ = attribute_float(farm_node, "inc_time");
        day_length_ = time_left_ = min_time_;
    }
}

void Farm::read_obstacles(const vexlo::xml::Node& farm_node, bool only_missing) {
    for (const auto& child : farm_node.children) {
        if (child->name != "obstacle")
            continue;
        auto obstacle = read_visual_object_config(*child);
        // Obstacles added by this same loop are compared too, so with only_missing a node that
        // lists one twice adds it once. A skipped obstacle adds no second rectangle to the way map
        // either.
        if (only_missing && std::any_of(obstacles_.begin(), obstacles_.end(),
                                        [&](const auto& present) { return *present == *obstacle; }))
            continue;
        // Has to precede the push, which moves the pointer away and leaves `obstacle` null.
        way_map_.add_rect(obstacle->position(), obstacle->size());
        obstacles_.push_back(std::move(obstacle));
    }
}

void Farm::read_farm_elements(const vexlo::xml::Node& farm_node) {
    for (const auto& child : farm_node.children) {
        const std::string& name = child->name;
        if (name == "dynamic_obstacle") {
            // The name is the key under which the obstacle is stored and later placed or removed,
            // so an unnamed one is passed over.
            if (const auto* obstacle_name = child->attribute("name"))
                set_dynamic_obstacle(to_narrow_string(obstacle_name->value()), read_visual_object_config(*child));
        } else if (name == "water_storage") {
            water_storage_.load_levels(*child);
        } else if (name == "product_storage") {
            product_storage_.load_levels(*child);
        } else if (name == "buy_vegetation_set") {
            if (const auto* kinds = child->attribute("vegetations")) {
                const auto names = properties::split_semicolon_list(to_narrow_string(kinds->value()));
                // Replaces the whole set, so if the node holds several of these elements the last
                // one with the attribute counts.
                buy_vegetation_set_.assign(names.begin(), names.end());
            }
        } else if (name == "well_object") {
            read_well_object(*child);
        } else if (name == "marks_obstacle") {
            marks_obstacle_.load_marks();
        }
    }
}

void Farm::read_well_object(const vexlo::xml::Node& node) {
    // An absent attribute keeps the name already held, which lets reload_config read a partial
    // element; an attribute that is present but empty does clear the name.
    if (node.attribute("well"))
        well_obstacle_name_ = attribute_text(node, "well");
    if (node.attribute("pail"))
        pail_obstacle_name_ = attribute_text(node, "pail");
}

void Farm::read_start_ridges(const std::string& path, int default_count, bool installed) {
    vexlo::VexloPropertyHolder holder(path, true);
    // The path serves twice: it holds the count, and each ridge gets its own child path, numbered
    // from 1, such as "at_start/ridge_1".
    const int count = holder.int_value("ridges_count", default_count);
    for (int n = 1; n <= count; ++n) {
        auto picture = std::make_shared<Obstacle>(math::Point2<int>{0, 0}, math::Dimensions2<int>{50, 50}, "",
                                                  math::Vector2<int>{0, 0});
        picture->set_draw_priority_offset(-10000);
        auto ridge = std::make_shared<Ridge>(math::Point2<int>{0, 0}, math::Dimensions2<int>{50, 50}, picture,
                                             path + "/ridge_" + std::to_string(n));
        ridge->attach(this);
        if (installed) {
            // The ridge shares this picture, so the rectangle is read back only after the ridge
            // has been built and attached. Ridges not installed add nothing to the way map and
            // wait in their own list.
            way_map_.add_rect(picture->position(), picture->size());
            ridge->set_installed(true);
            ridges_.push_back(std::move(ridge));
        } else {
            uninstalled_ridges_.push_back(std::move(ridge));
        }
    }
}

void Farm::read_prizes() {
    const std::string path = "root/locations/" + location_ + "/farm/prizes_set";
    // Stored in the member before the count is asked for, because on_prize takes its path from
    // this holder and is reached through the updater registered next.
    prizes_set_holder_ = std::make_unique<vexlo::VexloPropertyHolder>(path, true);
    prizes_set_holder_->int_value("prizes_count", 0,
                                  properties::make_callback_updater<int>([this](int count) { on_prize(count); }));
}

void Farm::on_prize(int count) {
    count = checked_count(count);
    const std::string path = prizes_set_holder_->path();
    prizes_.clear();
    reserve_for(prizes_, count);
    for (int n = 1; n <= count; ++n) {
        // One member serves all entries in turn, so each pass drops the holder before it and the
        // last entry's holder remains. The values are copied without updaters; a change to a
        // single prize is picked up when the table is built again.
        prize_holder_ = std::make_unique<vexlo::VexloPropertyHolder>(path + numbered_entry("/prize.", n), true);
        PrizeEntry entry;
        entry.prize_k = prize_holder_->float_value("prize_k", 1.0f);
        entry.prizes = prize_holder_->value("prizes", "");
        prizes_.push_back(std::move(entry));
    }
}

void Farm::read_bouquet_set() {
    bouquet_set_holder_ = farm_common_holder("root/locations/" + location_ + "/bouquet_set");
    bouquet_set_holder_->int_value("bouquet_count", 0,
                                   properties::make_callback_updater<int>([this](int count) { on_bouquet(count); }));
}

void Farm::on_bouquet(int count) {
    count = checked_count(count);
    const std::string path = bouquet_set_holder_->path();
    bouquet_sets_.clear();
    reserve_for(bouquet_sets_, count);
    for (int n = 1; n <= count; ++n) {
        auto set = std::make_shared<BouquetSet>();
        set->holder = farm_common_holder(path + numbered_entry("/bouquet.", n));
        bouquet_sets_.push_back(set);
        // The callback is stored with the set's own holder, so a shared pointer here would let the
        // set keep itself alive after the table is cleared. With the weak one, a callback for a
        // dropped set does nothing.
        std::weak_ptr<BouquetSet> weak = set;
        set->holder->value("bouquet", "",
                           properties::make_callback_updater<std::string>([this, weak](const std::string& value) {
                               if (const auto bouquet_set = weak.lock())
                                   on_bouquet_set(*bouquet_set, value);
                           }));
    }
}

void Farm::on_bouquet_set(BouquetSet& set, const std::string& value) {
    // The flower list follows each change, even to an empty value, whereas a bouquet is made only
    // for a non-empty value and while fewer than four exist. With four present, a new value
    // changes just the list.
    set.flowers = properties::split_semicolon_list(value);
    if (value.empty() || bouquets_.size() >= 4)
        return;
    // The slot is added first, since make_bouquet is given an index: with two bouquets present the
    // new one is made at index 2.
    bouquets_.emplace_back();
    make_bouquet(int(bouquets_.size()) - 1);
}

void Farm::read_random_bouquet_set() {
    random_bouquet_set_holder_ = farm_common_holder("root/locations/" + location_ + "/bouquet_random_set");
    // Has to be known before the count is registered, because on_random_bouquet makes one weight
    // for each of these products.
    random_bouquet_products_ = properties::split_semicolon_list(random_bouquet_set_holder_->value("products", ""));
    random_bouquet_set_holder_->int_value(
        "bouquet_count", 0, properties::make_callback_updater<int>([this](int count) { on_random_bouquet(count); }));
}

void Farm::on_random_bouquet(int count) {
    count = checked_count(count);
    const std::string path = random_bouquet_set_holder_->path();
    random_bouquet_sets_.clear();
    for (int n = 1; n <= count; ++n) {
        auto set = std::make_shared<RandomBouquetSet>();
        set->holder = farm_common_holder(path + numbered_entry("/bouquet.", n));
        vexlo::VexloPropertyHolder& holder = *set->holder;
        // The updater refers to a field inside the set. The set lives on the heap, so that field
        // stays put when the pointer is moved into the table below.
        set->day = holder.int_value("day", 0, properties::make_int_updater(set->day));
        set->p_size3 = holder.float_value("p_size3", 0.0f, properties::make_float_updater(set->p_size3));
        set->p_size4 = holder.float_value("p_size4", 0.0f, properties::make_float_updater(set->p_size4));
        set->p_size5 = holder.float_value("p_size5", 0.0f, properties::make_float_updater(set->p_size5));
        // Reserved first: the updaters point into the vector.
        set->weights.reserve(random_bouquet_products_.size());
        for (const std::string& product : random_bouquet_products_) {
            set->weights.push_back({product, 0.0f});
            FlowerWeight& weight = set->weights.back();
            // The product's name is also the property key of its weight; a product the entry does
            // not mention weighs 0.
            weight.weight = holder.float_value(product, 0.0f, properties::make_float_updater(weight.weight));
        }
        random_bouquet_sets_.push_back(std::move(set));
    }
}

void Farm::reload_config() {
    if (const auto farm_node = vexlo::xml::find_node(location_xml(location_), "farm")) {
        for (const auto& child : farm_node->children) {
            if (child->name == "well_object") {
                read_well_object(*child);
                continue;
            }
            const auto* name_attribute = child->attribute("name");
            if (child->name != "dynamic_obstacle" || !name_attribute)
                continue;
            const std::string name = to_narrow_string(name_attribute->value());
            auto fresh = read_visual_object_config(*child);
            // The old obstacle leaves the field while its name still leads to it; after the next
            // line the name leads to the fresh one. The result tells whether it stood there, and
            // only then is the fresh one placed.
            const bool placed = remove_dynamic_obstacle(name);
            dynamic_obstacles_[name] = fresh;
            if (placed)
                place_dynamic_obstacle(name);
            // Renames instead of just refreshing: for name "stump" and removed "grass", a stump
            // standing on the field is taken off and placed again as "grass", while one not on the
            // field gets no new entry. The old name is erased in both cases.
            if (const auto* removed = child->attribute("removed")) {
                if (placed) {
                    remove_dynamic_obstacle(name);
                    const std::string replacement = to_narrow_string(removed->value());
                    dynamic_obstacles_[replacement] = fresh;
                    place_dynamic_obstacle(replacement);
                }
                dynamic_obstacles_.erase(name);
            }
        }
    }
    // Makes a new holder and registers the count again, so the prize table is rebuilt from the
    // present properties.
    read_prizes();
}

// Accessors over the ridges.

int Farm::planted_ridge_count() const {
    // Counts a spent plant as well for as long as it stays on its ridge, though has_free_ridge
    // already treats that ridge as free.
    return int(std::count_if(ridges_.begin(), ridges_.end(), [](const auto& ridge) { return ridge->vegetation(); }));
}

bool Farm::has_free_ridge() const {
    // Only looks: a spent plant makes the ridge count as free but is left in place, unlike in
    // has_empty_ridge.
    return std::any_of(ridges_.begin(), ridges_.end(), [](const auto& ridge) {
        const Vegetation* plant = ridge->vegetation();
        return !plant || plant->is_spent();
    });
}

bool Farm::has_empty_ridge() {
    // Clears spent plants on the way and stops at the first empty ridge. With a growing plant, a
    // spent one and another spent one, the second ridge is cleared, the answer is true and the
    // third keeps its plant.
    for (const auto& ridge : ridges_) {
        const Vegetation* plant = ridge->vegetation();
        if (plant && plant->is_spent())
            ridge->remove_vegetation();
        // Asked again rather than using `plant`, which may have been removed just above.
        if (!ridge->vegetation())
            return true;
    }
    return false;
}

bool Farm::has_product_kind(const std::string& name) const {
    return std::any_of(ridges_.begin(), ridges_.end(), [&](const auto& ridge) {
        Vegetation* plant = ridge->vegetation();
        return plant && plant->products().has_product(name);
    });
}

bool Farm::has_products_to_gather() const {
    // Products in flight count too, so the answer stays true after the last plant is picked until
    // flying_products_ is empty.
    return !flying_products_.empty() || std::any_of(ridges_.begin(), ridges_.end(), [](const auto& ridge) {
               const Vegetation* plant = ridge->vegetation();
               return plant && plant->has_products();
           });
}

bool Farm::has_thirsty_vegetation() const {
    return std::any_of(ridges_.begin(), ridges_.end(), [](const auto& ridge) {
        const Vegetation* plant = ridge->vegetation();
        return plant && plant->is_thirsty();
    });
}

// Includes the ridges not yet installed, so the total stays the same when one moves from one list
// to the other.
int Farm::all_ridge_count() const { return int(ridges_.size() + uninstalled_ridges_.size()); }

// A farm without a stat control reports no request, and clearing one is then a no-op.
bool Farm::menu_requested() const { return stat_control_ && stat_control_->menu_requested(); }

void Farm::clear_menu_request() {
    if (stat_control_)
        stat_control_->clear_menu_request();
}

} // namespace tarvo::verdel
