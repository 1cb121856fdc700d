/*
 * Implements an item whose settings, pictures and plant-node placements are looked up in the
 * configuration by name and key. set_name and a successful read both end in load_config, which
 * binds a property holder whose updaters write straight into this object's fields. Pictures and
 * node data are fetched on first use and then kept in maps by key. Drawing code can go through
 * product_picture, which turns the exceptions of Product::image into a null picture.
 */
#include "verdel/items/product.h"

#include <set>

#include "tarvo/exception.h"
#include "tarvo/logger.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/items/shop_picture.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {
Logger picture_channel("verdel.product", Logger::warning_flag);

std::string products_path(const std::string& key) { return "root/products/" + key; }
} // namespace

// The picture and node-data maps start empty and fill again on demand. If the other product was
// never configured, the copied values stand as they are; otherwise load_config overwrites the
// settings with the configured ones.
Product::Product(const Product& other)
    : InventoryItem(other),
      offset_(other.offset_),
      name_(other.name_),
      price_(other.price_),
      experience_(other.experience_),
      bonuses_(other.bonuses_),
      shooting_(other.shooting_),
      claimed_(other.claimed_),
      has_position_(other.has_position_),
      position_(other.position_),
      orientation_min_(other.orientation_min_),
      orientation_max_(other.orientation_max_),
      orientation_to_zero_(other.orientation_to_zero_),
      sort_index_(other.sort_index_) {
    // The other's holder writes into the other's fields.
    if (other.holder_)
        load_config();
}

Product::~Product() = default;

// The order of these fields is the saved format, and read must take them in the same order. Price,
// experience, bonuses and orientations are not written, because load_config restores them from the
// name.
void Product::write(io::OStream& out) const {
    out.write_int32(stream_version);
    InventoryItem::write(out);
    out.write_string(name_);
    out.write_bool(claimed_);
    out.write_bool(has_position_);
    out.write_scalar8(&position_);
    out.write_scalar8(&offset_);
    out.write_int32(sort_index_);
}

void Product::read(io::IStream& in) {
    int32_t version = 0;
    // Without a version nothing else is read and the product stays as it was.
    if (!in.read_int32(version))
        return;
    InventoryItem::read(in);
    in.read_string(name_);
    in.read_bool(claimed_);
    in.read_bool(has_position_);
    in.read_scalar8(&position_);
    // A version 0 record ends after the position, version 1 adds the offset and version 2 the sort
    // index. A field that the record lacks keeps its present value. A further field would have to
    // go at the end, behind a raised stream_version.
    if (version > 0)
        in.read_scalar8(&offset_);
    if (version > 1)
        in.read_int32(sort_index_);
    // The configuration wins over the saved sort index.
    if (in.good())
        load_config();
}

std::shared_ptr<vexlo::BasicSpot> Product::create_shop_picture() const { return make_shop_picture(name_); }

// Carries over the kind alone: the claim, position and offset start at their defaults, unlike in
// the copy constructor.
std::shared_ptr<InventoryItem> Product::clone() const {
    auto product = std::make_shared<Product>();
    product->set_name(name_);
    return product;
}

bool Product::is_at_limit(Game& owner) const {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    if (!farm)
        return true;
    const InventoryCategory* products = owner.inventory_for(*this).find_category("product");
    // A missing "product" category counts as full too. The count covers the whole category,
    // whatever the products' names: with a capacity of 20, the 20th stored product makes this
    // true.
    return !products || products->total_count() >= farm->product_capacity();
}

// The argument must not refer to name_ itself, since clear empties that before the assignment.
void Product::set_name(const std::string& name) {
    clear();
    name_ = name;
    load_config();
}

void Product::clear() {
    name_.clear();
    // Node data goes with the name, because its holders are bound to paths that contain the old
    // name.
    node_data_.clear();
    images_.clear();
    price_ = 0;
    experience_ = 1;
    bonuses_.clear();
    shooting_ = false;
    claimed_ = false;
    has_position_ = false;
}

void Product::load_config() {
    holder_ = std::make_shared<vexlo::VexloPropertyHolder>(products_path(name_), true);
    holder_->int_value("price", 1, properties::make_int_updater(price_));
    holder_->int_value("exp", 1, properties::make_int_updater(experience_));
    // The handler writes through this, so the holder may serve only the object that made it. A
    // text "a;b" becomes two bonuses.
    holder_->value("bonuses", "", properties::make_string_callback_updater([this](const std::string& text) {
                       bonuses_ = properties::split_semicolon_list(text);
                   }));
    holder_->bool_value("shooting", false, properties::make_bool_updater(shooting_));
    holder_->float_value("orientation_to_zero", 0.0f, properties::make_float_updater(orientation_to_zero_));
    holder_->float_value("orientation_min", 0.0f, properties::make_float_updater(orientation_min_));
    holder_->float_value("orientation_max", 0.0f, properties::make_float_updater(orientation_max_));
    holder_->int_value("sort_index", 0, properties::make_int_updater(sort_index_));
}

Kavo::MemoryImage* Product::image(const std::string& key) {
    if (const auto found = images_.find(key); found != images_.end())
        return found->second;
    node_data(key);
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        throw_exception("No skin to load a product picture from");
    Kavo::MemoryImage* picture = skin->image(products_path(key));
    // A null picture is not remembered, so the next call asks the skin again.
    if (picture)
        images_[key] = picture;
    return picture;
}

const Product::NodeData& Product::node_offset(const std::string& key) { return node_data(key); }

Product::NodeData& Product::node_data(const std::string& key) {
    // The reference into the map stays valid while other keys are added. An empty pointer marks a
    // key seen for the first time.
    std::shared_ptr<NodeData>& data = node_data_[key];
    if (data)
        return *data;
    data = std::make_shared<NodeData>();
    // The holder lives inside the node data whose offset and radius it writes, so the two are
    // released together. The data sits on the heap, which keeps the addresses given to the
    // updaters fixed.
    data->holder = std::make_shared<vexlo::VexloPropertyHolder>(products_path(name_) + "/" + key, true);
    data->holder->offset_value("offset", {0, 0}, properties::make_vector2_updater(data->offset));
    data->holder->int_value("radius", 25, properties::make_int_updater(data->radius));
    return *data;
}

Kavo::MemoryImage* product_picture(Product& product, const std::string& key) {
    Kavo::MemoryImage* picture = nullptr;
    try {
        picture = product.image(key);
    } catch (const std::exception&) {
        picture = nullptr;
    }
    // One set serves all products, so a key is reported once per run. The picture is tested first,
    // which keeps keys that were found out of the set.
    static std::set<std::string> reported;
    if (!picture && reported.insert(key).second)
        picture_channel.entry() << "No picture of the product \"" << key << "\"; it is not drawn" << std::endl;
    return picture;
}

} // namespace tarvo::verdel
