/*
 * Grows products on the nodes of a plant, draws them, gathers them at a point and saves them.
 * Config values set the number of nodes and the weighted product lists; grow picks a free node and
 * a product, and update swells it to full size. slots_, nodes_ and node_states_ run in parallel by
 * node index, while hanging_ and growth_ refer to the same product objects, so a single product
 * must leave them through remove. A shooting product takes no slot: it goes to
 * Vegetation::drop_product, which sends it flying to a free cell.
 */
#include "verdel/farm/product_on_vegetation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/transform2d.h"
#include "platform/crt_random.h"
#include "tarvo/io/containers.h"
#include "tarvo/io/ptr_io.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/config/standard_config_values.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/flying_product.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/bonus.h"
#include "verdel/items/product.h"
#include "verdel/model/controller.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

constexpr int32_t product_stream_version = 1;
constexpr int32_t node_state_version = 1;
// A new product starts at a fifth of its size and, at 5 per second, needs 0.8 / 5 = 0.16 s to
// reach 1.
constexpr float start_scale = 0.2f;
constexpr float swell_per_second = 5.0f;
constexpr int cursor_gather_product = 2;
constexpr int drop_reach = 200;
constexpr int drop_tries = 20;

using AvailableList = std::vector<std::shared_ptr<ProductOnVegetation::AvailableProduct>>;

// Fills the list from the count's entries under the path.
void rebuild_list(AvailableList& list, const std::string& path, int count) {
    list.clear();
    for (int j = 1; j <= count; ++j) {
        // Each entry lives on the heap, so the fields its updaters write to keep their address
        // while the vector grows.
        auto entry = std::make_shared<ProductOnVegetation::AvailableProduct>();
        entry->holder = std::make_shared<vexlo::VexloPropertyHolder>(path + "/product_" + std::to_string(j), true);
        entry->holder->float_value("probability", 1.0f, properties::make_float_updater(entry->probability));
        entry->holder->value("product", "", properties::make_string_updater(entry->product));
        list.push_back(std::move(entry));
    }
}

// The weighted choice: a draw equal to the total takes the last entry.
std::string choose(const AvailableList& list) {
    float total = 0;
    for (const auto& entry : list)
        total += entry->probability;
    // Weights 1 and 3 give a total of 4; a fraction of 0.5 makes v 2, which misses [0, 1) and
    // falls in [1, 4), the second entry.
    const float v = properties::random_fraction() * total;
    float sum = 0;
    for (const auto& entry : list) {
        if (sum <= v && v < sum + entry->probability)
            return entry->product;
        sum += entry->probability;
    }
    // Weights that are all zero also end here. The empty name from an empty list makes grow give
    // up unless its caller named a product.
    return list.empty() ? std::string() : list.back()->product;
}

bool product_placement() { return vexlo::standard_config_values().product_placement.value(); }

std::string kind_path(const Vegetation& plant) { return "root/vegetations/" + plant.kind(); }

void write_node_state(io::OStream& out, const ProductOnVegetation::NodeState& state) {
    out.write_int32(node_state_version);
    out.write_float(state.angle);
    out.write_float(state.angle_min);
    out.write_float(state.angle_max);
    out.write_int32(state.node_index);
}

void read_node_state(io::IStream& in, ProductOnVegetation::NodeState& state) {
    int32_t version = 0;
    in.read_int32(version);
    in.read_float(state.angle);
    in.read_float(state.angle_min);
    in.read_float(state.angle_max);
    // Version 0 records have no node index, and reading one would eat into the data that follows.
    if (version >= 1)
        in.read_int32(state.node_index);
}

} // namespace

// Drops the configured entries as well as the products. slots_ keeps its length while nodes_
// becomes empty, which is why the loops below check both sizes.
void ProductOnVegetation::clear_all() {
    available_.clear();
    nodes_.clear();
    hanging_.clear();
    std::fill(slots_.begin(), slots_.end(), nullptr);
    growth_.clear();
}

void ProductOnVegetation::reload() {
    clear_all();
    read_config();
}

void ProductOnVegetation::read_config() {
    const std::string path = kind_path(*owner_);
    nodes_holder_ = std::make_shared<vexlo::VexloPropertyHolder>(path + "/nodes", true);
    // The callbacks build the entries from the counts: rebuild_nodes for the nodes, rebuild_list
    // for the plant-wide list that serves nodes without a list of their own.
    nodes_holder_->int_value("nodes_count", 0,
                             properties::make_int_callback_updater([this](int count) { rebuild_nodes(count); }));
    products_holder_ = std::make_shared<vexlo::VexloPropertyHolder>(path + "/products", true);
    products_holder_->int_value("available_products", 0, properties::make_int_callback_updater([this, path](int count) {
                                    rebuild_list(available_, path + "/products", count);
                                }));
}

void ProductOnVegetation::rebuild_nodes(int count) {
    // A negative count becomes 0; cast straight to size_t it would turn into a huge size.
    const size_t n = size_t(std::max(count, 0));
    node_states_.resize(n);
    nodes_.clear();
    const std::string nodes_path = kind_path(*owner_) + "/nodes";
    for (size_t i = 1; i <= n; ++i) {
        auto node = std::make_shared<ProductNode>();
        const std::string node_path = nodes_path + "/node_" + std::to_string(i);
        node->holder = std::make_shared<vexlo::VexloPropertyHolder>(node_path, true);
        // A raw pointer, because the node owns the holder that is given the callback; capturing
        // the shared pointer could keep the node alive in a cycle.
        ProductNode* raw = node.get();
        node->holder->int_value("available_products", 0,
                                properties::make_int_callback_updater([raw, node_path](int products) {
                                    rebuild_list(raw->available, node_path, products);
                                }));
        node->holder->offset_value("offset", {0, 0}, properties::make_vector2_updater(node->offset));
        node->holder->float_value("base_angle", 0.0f, properties::make_float_updater(node->base_angle));
        nodes_.push_back(std::move(node));
    }
    if (slots_.size() < n)
        slots_.resize(n);
    // Products on nodes that remain are kept. Going from 5 slots to 3, those in slots 3 and 4 are
    // first taken out through remove, so hanging_ and growth_ do not keep them. The local copy
    // keeps the product alive while remove resets its slot.
    for (size_t i = n; i < slots_.size(); ++i)
        if (const std::shared_ptr<Product> product = slots_[i])
            remove(*product);
    slots_.resize(n);
}

// Takes the products off but keeps the nodes and the product lists, unlike clear_all.
void ProductOnVegetation::clear() {
    hanging_.clear();
    std::fill(slots_.begin(), slots_.end(), nullptr);
    growth_.clear();
}

bool ProductOnVegetation::has_free_node() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot == nullptr; });
}

void ProductOnVegetation::grow(const std::string& product_name) {
    // A random free node.
    std::vector<size_t> candidates;
    for (size_t i = 0; i < slots_.size() && i < nodes_.size(); ++i)
        candidates.push_back(i);
    size_t index = 0;
    bool found = false;
    // A taken node is erased from the candidates, so no node is tried twice and the loop ends even
    // when the plant is full.
    while (!candidates.empty() && !found) {
        const size_t pick = size_t(platform::crt_rand()) % candidates.size();
        index = candidates[pick];
        found = slots_[index] == nullptr;
        if (!found)
            candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
    }
    if (!found)
        return;
    const ProductNode& node = *nodes_[index];
    // A node's own list wins over the plant's. The draw is made even when the caller names the
    // product, so the random sequence advances either way.
    std::string name = choose(node.available.empty() ? available_ : node.available);
    if (!product_name.empty())
        name = product_name;
    if (name.empty())
        return;

    auto product = std::make_shared<Product>();
    product->set_name(name);
    Game* game = owner_->game();
    if (game && !game->item_creator().has_item(name))
        game->item_creator().add_prototype(*product);
    const Ridge* ridge = owner_->ridge();
    const math::Point2<int> centre = ridge ? ridge->position() : math::Point2<int>();
    const math::Point2<int> corner =
        shifted(shifted(shifted(centre, owner_->image_offset()), product->node_offset(name).offset), node.offset);
    if (product->is_shooting()) {
        // The slot stays free, so this node can be picked again by the next grow.
        auto thrown = std::dynamic_pointer_cast<Product>(product->clone());
        owner_->drop_product(corner, thrown);
        if (game)
            game->events().product_appeared(owner_, thrown.get());
    } else {
        slots_[index] = product;
        growth_.push_back({product, start_scale});
        hanging_.push_back(product);
        const Kavo::MemoryImage* picture = product_picture(*product, name);
        const math::Vector2<int> half =
            picture ? math::Vector2<int>(picture->GetWidth() / 2, picture->GetHeight() / 2) : math::Vector2<int>();
        product->set_position(shifted(corner, half));
        if (game)
            game->events().product_appeared(owner_, product.get());
    }
    NodeState& state = node_states_[index];
    // A picture cached for the node's former product must go, or draw_product would keep showing
    // it.
    state.picture = nullptr;
    state.angle_min = product->orientation_min();
    state.angle_max = product->orientation_max();
    // Base angle 30 with limits -10 and 10 and a fraction of 0.25 gives 30 - 10 + 5 = 25.
    state.angle =
        node.base_angle + state.angle_min + properties::random_fraction() * (state.angle_max - state.angle_min);
    state.node_index = int32_t(index);
}

void ProductOnVegetation::update(float dt) {
    for (auto growing = growth_.begin(); growing != growth_.end();) {
        // With dt 0.05 the scale goes 0.45, 0.70, 0.95 and 1.20; the last step ends the growth,
        // and draw then uses 1 because no growth entry is left.
        growing->scale += dt * swell_per_second;
        if (growing->scale < 1.0f) {
            ++growing;
            continue;
        }
        Game* game = owner_->game();
        if (game) {
            const std::string trigger = "farm_" + owner_->ridge()->farm()->location();
            const bool queued = game->tutorials().queue_hint(trigger, "flower");
            game->tutorials().set_position(trigger, "flower", growing->product->position());
            if (const std::shared_ptr<User> user = game->session() ? game->session()->user() : nullptr)
                user->add_shown_hint("first_flower");
            if (queued)
                game->set_tutorial_vegetation(owner_);
        }
        growing = growth_.erase(growing);
    }
}

// The hit is measured from the node's point, not from the picture, and must be strictly closer
// than the product's radius: with radius 20, a distance of 20 misses.
bool ProductOnVegetation::product_under(size_t node, const math::Point2<int>& point,
                                        const math::Point2<int>& base) const {
    Product* product = slots_[node].get();
    return product &&
           point_distance(shifted(base, nodes_[node]->offset), point) < product->node_radius(product->name());
}

bool ProductOnVegetation::gather_at(const math::Point2<int>& point, const math::Point2<int>& base) {
    Game* game = owner_->game();
    if (!game)
        return false;
    bool gathered = false;
    // The loop goes on after a hit, so overlapping products are gathered together. remove empties
    // slots without shortening slots_, so the indexes stay valid.
    for (size_t i = 0; i < slots_.size() && i < nodes_.size(); ++i) {
        if (!product_under(i, point, base))
            continue;
        // A copy, so the product outlives its removal from slots_ and hanging_.
        const std::shared_ptr<Product> product = slots_[i];
        apply_bonuses(*game, product->bonuses());
        // Only products without bonuses are held back by the limit. Stopping here still returns
        // true if an earlier product was gathered in this call.
        if (product->bonuses().empty() && product->is_at_limit(*game)) {
            game->events().no_room(owner_, product.get());
            return gathered;
        }
        // Sent while the product still hangs on the plant and before it is added to the game's
        // items.
        game->events().product_gathered(owner_, product.get());
        // This kind yields a game mark instead of an item, and gathering stops after that one
        // product.
        if (owner_->kind() == "idol_tree") {
            game->set_mark("mega_fruit");
            remove(*product);
            return true;
        }
        game->add_item(product);
        if (Farm* farm = owner_->ridge()->farm())
            farm->product_storage().update_fill();
        remove(*product);
        gathered = true;
    }
    return gathered;
}

// Uses the same hit test as gather_at but not the limit, so the gather cursor also shows over a
// product there is no room for.
int ProductOnVegetation::cursor_at(const math::Point2<int>& point, const math::Point2<int>& base) const {
    for (size_t i = 0; i < slots_.size() && i < nodes_.size(); ++i)
        if (product_under(i, point, base))
            return cursor_gather_product;
    return 0;
}

void ProductOnVegetation::draw(Kavo::Graphics& g, const math::Point2<int>& base) {
    // One swing shared by the whole plant, at most 0.025 either way, repeating about every 1.26 s
    // (2 pi times 200 ms). The remainder keeps the sine's argument below 50.
    const float pulse = 0.025f * std::sin(float(pulse_clock_.time_ms() % 10000) / 200.0f);
    for (size_t i = 0; i < slots_.size() && i < nodes_.size(); ++i) {
        Product* product = slots_[i].get();
        if (!product)
            continue;
        float scale = 1.0f;
        for (const Growth& growing : growth_)
            if (growing.product.get() == product)
                scale = growing.scale;
        draw_product(g, *product, node_states_[i], scale + pulse, shifted(base, nodes_[i]->offset),
                     nodes_[i]->base_angle);
    }
    if (!product_placement())
        return;
    for (const auto& node : nodes_) {
        const math::Point2<int> q = shifted(base, node->offset);
        g.SetColor(Kavo::Color(0, 0, 255));
        g.DrawLine(q.x() - 5, q.y() - 5, q.x() + 5, q.y() + 5);
        g.DrawLine(q.x() + 5, q.y() - 5, q.x() - 5, q.y() + 5);
        // (0, -20) turned by minus the base angle.
        const float angle = -node->base_angle * std::numbers::pi_v<float> / 180.0f;
        // Base angle 0 gives (0, -20), straight up; 90 gives (-20, 0), to the left.
        const float x = 20.0f * std::sin(angle);
        const float y = -20.0f * std::cos(angle);
        g.SetColor(Kavo::Color(255, 0, 0));
        g.DrawLine(q.x(), q.y(), q.x() + int(x), q.y() + int(y));
    }
}

std::vector<Kavo::Rect> ProductOnVegetation::product_areas(const math::Point2<int>& base) {
    // Drawn at most this much larger than the picture: the pulse on a grown product.
    constexpr float largest_scale = 1.03f;
    std::vector<Kavo::Rect> areas;
    for (size_t i = 0; i < slots_.size() && i < nodes_.size(); ++i) {
        Product* product = slots_[i].get();
        if (!product)
            continue;
        NodeState& state = node_states_[i];
        if (!state.picture)
            state.picture = product_picture(*product, product->name());
        if (!state.picture)
            continue;
        // As drawn: the picture's corner at the node plus the product's offset; the 3D drawing turns
        // it about the picture's point that offset names from its middle (one way or the other), the
        // software drawing only stretches it about its middle.
        const math::Vector2<int> offset = product->node_offset(product->name()).offset;
        const math::Point2<int> corner = shifted(shifted(base, nodes_[i]->offset), offset);
        const float w = float(state.picture->GetWidth());
        const float h = float(state.picture->GetHeight());
        if (!(Kavo::gKavoApp && Kavo::gKavoApp->Is3DAccelerated())) {
            const float middle_x = float(corner.x()) + w / 2;
            const float middle_y = float(corner.y()) + h / 2;
            // Rounding outward keeps partly covered pixels: a picture 100 wide at x 200 has its
            // middle at 250, spans 198.5 to 301.5 and gives x 198 with width 104.
            const int x0 = int(std::floor(middle_x - w * largest_scale / 2));
            const int y0 = int(std::floor(middle_y - h * largest_scale / 2));
            areas.emplace_back(x0, y0, int(std::ceil(middle_x + w * largest_scale / 2)) - x0,
                               int(std::ceil(middle_y + h * largest_scale / 2)) - y0);
            continue;
        }
        const float pivot_x = float(corner.x()) + w / 2 + float(offset.x());
        const float pivot_y = float(corner.y()) + h / 2 + float(offset.y());
        const float turn = (product->orientation_to_zero() + nodes_[i]->base_angle) * std::numbers::pi_v<float> / 180.0f;
        float left = float(corner.x()), top = float(corner.y()), right = left + w, bottom = top + h;
        for (const float angle : {turn, -turn})
            for (const float x : {float(corner.x()), float(corner.x()) + w})
                for (const float y : {float(corner.y()), float(corner.y()) + h}) {
                    // Each corner is scaled about the pivot and then turned; at 90 degrees (dx,
                    // dy) becomes (-dy, dx). The box starts as the unturned picture, so the
                    // corners can only widen it.
                    const float dx = (x - pivot_x) * largest_scale;
                    const float dy = (y - pivot_y) * largest_scale;
                    const float turned_x = pivot_x + dx * std::cos(angle) - dy * std::sin(angle);
                    const float turned_y = pivot_y + dx * std::sin(angle) + dy * std::cos(angle);
                    left = std::min(left, turned_x);
                    right = std::max(right, turned_x);
                    top = std::min(top, turned_y);
                    bottom = std::max(bottom, turned_y);
                }
        const int x0 = int(std::floor(left));
        const int y0 = int(std::floor(top));
        areas.emplace_back(x0, y0, int(std::ceil(right)) - x0, int(std::ceil(bottom)) - y0);
    }
    return areas;
}

void ProductOnVegetation::draw_product(Kavo::Graphics& g, Product& product, NodeState& state, float scale,
                                       const math::Point2<int>& point, float base_angle) {
    if (!state.picture)
        state.picture = product_picture(product, product.name());
    Kavo::Image* picture = state.picture;
    if (!picture)
        return;
    const math::Vector2<int> offset = product.node_offset(product.name()).offset;
    const math::Point2<int> corner = shifted(point, offset);
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    if (g.mIs3D) {
        // The offset is added before scaling and turning and taken off afterwards, which sets the
        // pivot. product_areas repeats this geometry, so a change here needs the same change
        // there.
        const auto transform = [&](float s, float degrees) {
            Kavo::Transform2D t;
            t.Translate(float(w) / 2, float(h) / 2);
            t.Translate(float(offset.x()), float(offset.y()));
            t.Scale(s, s);
            t.RotateDeg(degrees);
            t.Translate(-float(offset.x()), -float(offset.y()));
            return t;
        };
        const float angle = product.orientation_to_zero() + base_angle;
        if (!product_placement()) {
            g.DrawImageTransformF(picture, transform(scale, angle), float(corner.x()), float(corner.y()));
            return;
        }
        // Placement mode draws the product twice: slightly see-through as placed, then 100 higher
        // at scale 1 without the node's base angle. Colorizing is switched off in between so that
        // the second copy is not tinted.
        g.SetColorizeImages(true);
        g.SetColor(Kavo::Color(255, 255, 255, 220));
        g.DrawImageTransformF(picture, transform(scale, angle), float(corner.x()), float(corner.y()));
        g.SetColorizeImages(false);
        g.SetColor(Kavo::Color(0, 0, 0, 255));
        g.DrawImageTransformF(picture, transform(1.0f, product.orientation_to_zero()), float(corner.x()),
                              float(corner.y() - 100));
        return;
    }
    if (scale == 1.0f) {
        g.DrawImage(picture, corner.x(), corner.y());
        return;
    }
    // Rounded to the nearest pixel and centred: 80 wide at scale 0.5 gives 40, drawn 20 to the
    // right of the corner. The angle is not applied on this path.
    const int scaled_w = int(float(w) * scale + 0.5f);
    const int scaled_h = int(float(h) * scale + 0.5f);
    g.DrawImageStretched(picture, corner.x() + (w - scaled_w) / 2, corner.y() + (h - scaled_h) / 2, scaled_w, scaled_h);
}

// Matches by address, not by name, so other products of the same name stay. The caller must hold
// its own shared pointer, because the containers may let go of the last one before the final
// comparison.
void ProductOnVegetation::remove(const Product& product) {
    hanging_.remove_if([&](const std::shared_ptr<Product>& p) { return p.get() == &product; });
    for (std::shared_ptr<Product>& slot : slots_)
        if (slot.get() == &product)
            slot.reset();
    std::erase_if(growth_, [&](const Growth& growing) { return growing.product.get() == &product; });
}

bool ProductOnVegetation::has_storable_product() const {
    return std::any_of(hanging_.begin(), hanging_.end(), [](const auto& p) { return p->bonuses().empty(); });
}

bool ProductOnVegetation::has_product(const std::string& name) const {
    return std::any_of(hanging_.begin(), hanging_.end(), [&](const auto& p) { return p->name() == name; });
}

void ProductOnVegetation::write(io::OStream& out) const {
    out.write_int32(product_stream_version);
    // hanging_ and slots_ hold the same objects and remove relies on that identity, so both go
    // through the shared-pointer writer. growth_ is not saved: a half-grown product comes back at
    // full size.
    const auto write_product = [](io::OStream& s, const std::shared_ptr<Product>& p) { io::write_shared(s, p); };
    io::write_container(out, hanging_, write_product);
    io::write_container(out, slots_, write_product);
    io::write_container(out, node_states_, write_node_state);
}

void ProductOnVegetation::read(io::IStream& in) {
    int32_t version = 0;
    if (!in.read_int32(version))
        return;
    const auto read_product = [](io::IStream& s, std::shared_ptr<Product>& p) { io::read_shared(s, p); };
    io::read_list(in, hanging_, read_product);
    io::read_vector(in, slots_, read_product);
    if (version >= 1)
        io::read_vector(in, node_states_, read_node_state);
    growth_.clear();
    // Configuration comes last, because rebuild_nodes fits the loaded slots and node states to the
    // configured number of nodes.
    if (in.good())
        read_config();
}

// --- Dropping a shooting product ---

void Vegetation::drop_product(const math::Point2<int>& start, const std::shared_ptr<Product>& product) {
    Farm* farm = ridge_ ? ridge_->farm() : nullptr;
    if (!farm || !product)
        return;
    WayMap& map = farm->way_map();
    // The search box reaches 200 to each side of the start, and from the ridge's row to the row
    // 200 below the start.
    int c0 = map.cell_at(start.x() - drop_reach, start.y()).column;
    int c1 = map.cell_at(start.x() + drop_reach, start.y()).column;
    int r0 = map.cell_at(start.x(), ridge_->position().y()).row;
    int r1 = map.cell_at(start.x(), start.y() + drop_reach).row;
    // Bounds in order; an empty range has no cell to draw (the product is lost).
    if (c0 > c1)
        std::swap(c0, c1);
    if (r0 > r1)
        std::swap(r0, r1);
    if (c1 == c0 || r1 == r0)
        return;
    for (int attempt = 0; attempt < drop_tries; ++attempt) {
        // The upper bound is left out: c0 = 4 and c1 = 12 give columns 4 to 11.
        const int column = platform::crt_rand() % (c1 - c0) + c0;
        const int row = platform::crt_rand() % (r1 - r0) + r0;
        // A cell that is not free costs one of the tries; when all 20 fail, nothing is thrown.
        if (!map.is_free(column, row))
            continue;
        const math::Point2<int> target = map.cell_position(column, row);
        product->set_position(target);
        // The landing place is marked with the product's radius before the flight begins, and the
        // flying product is given the mark's number.
        const int32_t mark = map.add_mark(target, product->node_radius(product->name()));
        auto controller = std::make_shared<DropProductController>(start, target);
        farm->controllers().add(controller);
        farm->add_flying_product(std::make_shared<FlyingProduct>(mark, controller, product, *this));
        return;
    }
}

} // namespace tarvo::verdel
