/*
 * Builds a plant from its kind name, draws it on its ridge, and saves or restores it. Both
 * set_kind() and read() go through read_kind_config(), as does a copy of a configured plant; it
 * binds the fields to the configuration of the kind named in kind_, so that name must be in place
 * first. The plant's picture is looked up on first use and kept until the kind is set or read
 * again. A stream holds the running state and some of the kind's numbers, which the configuration
 * then replaces on loading.
 */
#include "verdel/farm/vegetation.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/items/shop_picture.h"
#include "verdel/items/water.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/game.h"
#include "verdel/model/image_helpers.h"

namespace tarvo::verdel {

namespace {
// Goes first into the stream, where read() uses it to tell whether after_upgrade_ follows at the
// end.
constexpr int32_t vegetation_stream_version = 1;

// Gives null when there is no skin, so callers test the picture before they draw it.
Kavo::MemoryImage* skin_image(const std::string& id) {
    vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->image(id) : nullptr;
}
} // namespace

Vegetation::Vegetation() = default;

// The copy binds holders of its own: the other's would write into the other's fields.
Vegetation::Vegetation(const Vegetation& other)
    : InventoryItem(other),
      VisualObject(other),
      // A copy is a plant of its own: no shared owner carries over.
      std::enable_shared_from_this<Vegetation>(),
      kind_(other.kind_),
      image_offset_(other.image_offset_),
      pours_to_upgrade_(other.pours_to_upgrade_),
      pours_left_(other.pours_left_),
      reserved_int_(other.reserved_int_),
      upgrade_to_vegetation_(other.upgrade_to_vegetation_),
      degrade_to_vegetation_(other.degrade_to_vegetation_),
      product_after_upgrate_(other.product_after_upgrate_),
      min_product_delay_(other.min_product_delay_),
      max_product_delay_(other.max_product_delay_),
      hunger_min_(other.hunger_min_),
      hunger_max_(other.hunger_max_),
      max_life_(other.max_life_),
      life_(other.life_),
      exp_for_pour_(other.exp_for_pour_),
      price_sell_(other.price_sell_),
      price_buy_(other.price_buy_),
      reserved_string_(other.reserved_string_),
      product_timer_(other.product_timer_),
      water_time_(other.water_time_),
      full_water_time_(other.full_water_time_),
      dead_(other.dead_),
      dried_out_(other.dried_out_),
      after_upgrade_(other.after_upgrade_),
      ridge_(other.ridge_),
      thirsty_(other.thirsty_),
      can_attack_(other.can_attack_),
      poured_by_player_(other.poured_by_player_),
      pending_upgrade_(other.pending_upgrade_),
      pending_degrade_(other.pending_degrade_) {
    // A plant that never had a kind read has nothing to bind. The products are not copied:
    // products_ is built by its own initializer with the copy as its owner, and here just reads
    // its configuration. The picture pointers and the silhouette start out null and are made again
    // on the first draw.
    if (other.kind_holder_) {
        read_kind_config();
        products_.read_config();
    }
}

Vegetation::~Vegetation() = default;

// --- Kind ---

void Vegetation::set_kind(const std::string& kind) {
    // Must come before the new name is stored, because it clears kind_ too.
    reset();
    kind_ = kind;
    red_silhouette_.reset();
    // -1 makes read_kind_config() start the count at the new kind's full number of pours.
    pours_left_ = -1;
    read_kind_config();
    // max_life_ comes from the configuration, so life can be filled only after it has been read.
    life_ = max_life_;
    products_.reload();
}

// Leaves ridge_ alone, so a plant that changes its kind stays where it stands.
void Vegetation::reset() {
    kind_.clear();
    image_offset_ = {0, 0};
    pours_left_ = -1;
    upgrade_to_vegetation_.clear();
    // read_kind_config() takes this field's present value as the default, so a name left here
    // would pass on to the next kind.
    product_after_upgrate_.clear();
    min_product_delay_ = max_product_delay_ = 0;
    hunger_min_ = hunger_max_ = 0;
    price_sell_ = price_buy_ = 0;
    max_life_ = life_ = 0;
    exp_for_pour_ = 1;
    reserved_string_.clear();
    picture_ = nullptr;
    water_pot_picture_ = nullptr;
    product_timer_ = water_time_ = full_water_time_ = 0;
    products_.clear_all();
    thirsty_ = false;
    dead_ = false;
    can_attack_ = true;
    after_upgrade_ = true;
}

void Vegetation::read_kind_config() {
    auto holder = std::make_shared<vexlo::VexloPropertyHolder>("root/vegetations/" + kind_, true);
    // The member keeps the holder alive with the plant, as its updaters write into the plant's
    // fields and one callback captures `this`. Storing the new holder also lets go of the one for
    // the former kind.
    kind_holder_ = holder;
    holder->offset_value("image_offset", {0, 0}, properties::make_vector2_updater(image_offset_));
    // Goes through a callback rather than straight into a field, because the number is scaled by
    // the difficulty first.
    holder->int_value("upgrade", -1,
                      properties::make_int_callback_updater([this](int value) { on_upgrade_changed(value); }));
    holder->value("upgrade_to_vegetation", "", properties::make_string_updater(upgrade_to_vegetation_));
    holder->int_value("min_product_delay", 5, properties::make_int_updater(min_product_delay_));
    holder->int_value("max_product_delay", 25, properties::make_int_updater(max_product_delay_));
    holder->int_value("hunger_min", 25, properties::make_int_updater(hunger_min_));
    holder->int_value("hunger_max", 70, properties::make_int_updater(hunger_max_));
    holder->float_value("life", 10.0f, properties::make_float_updater(max_life_));
    holder->int_value("exp_for_pour", 2, properties::make_int_updater(exp_for_pour_));
    holder->int_value("price_sell", 5, properties::make_int_updater(price_sell_));
    holder->int_value("price_buy", 10, properties::make_int_updater(price_buy_));
    holder->value("degrade_to_vegetation", "", properties::make_string_updater(degrade_to_vegetation_));
    holder->bool_value("can_attack", true, properties::make_bool_updater(can_attack_));
    holder->value("product_after_upgrate", product_after_upgrate_,
                  properties::make_string_updater(product_after_upgrate_));
    // -1 means that no count has begun. A saved count survives unless the kind now needs fewer
    // pours: 2 left of 5 stays 2, but 5 left becomes 3 when the kind asks for 3.
    if (pours_left_ == -1 || pours_left_ > pours_to_upgrade_)
        pours_left_ = pours_to_upgrade_;
}

// Scales the configured pours by the difficulty and rounds: 3 pours at a factor of 1.5 give 4.5 +
// 0.5, so 5. The default of -1 at factor 1 gives -0.5, which is cut to 0; pour() counts down only
// from above 0, so such a plant does not upgrade.
void Vegetation::on_upgrade_changed(int upgrade) {
    const DifficultyTable* table = difficulty_table();
    const float factor = table ? table->pour_count_k() : 1.0f;
    pours_to_upgrade_ = static_cast<int32_t>(float(upgrade) * factor + 0.5f);
}

// Looks the picture up once and remembers it. A failed lookup leaves null, so the next call tries
// again. The pointer is borrowed, not owned by the plant.
Kavo::MemoryImage* Vegetation::image() {
    if (!picture_ && !kind_.empty())
        picture_ = skin_image("root/vegetations/" + kind_);
    return picture_;
}

// Null while the plant has no ridge or its ridge has no farm; callers must test it.
Game* Vegetation::game() const { return ridge_ && ridge_->farm() ? ridge_->farm()->game() : nullptr; }

// --- Inventory item ---

std::shared_ptr<vexlo::BasicSpot> Vegetation::create_shop_picture() const { return make_shop_picture(kind_); }

// Makes a fresh plant of the same kind, with full life and pours and no ridge. The copy
// constructor, by contrast, carries over the running state and the ridge.
std::shared_ptr<InventoryItem> Vegetation::clone() const {
    auto plant = std::make_shared<Vegetation>();
    plant->set_kind(kind_);
    return plant;
}

// With no current farm there is nowhere to plant, which counts as being at the limit.
bool Vegetation::is_at_limit(Game& owner) const {
    const std::shared_ptr<Farm> farm = owner.current_farm();
    return !farm || !farm->has_free_ridge();
}

// --- Field object ---

int Vegetation::draw_priority() const { return ridge_ ? ridge_->position().y() : 0; }

void Vegetation::draw(Kavo::Graphics& g) {
    if (!ridge_)
        return;
    const math::Point2<int>& centre = ridge_->position();
    // The picture and the products share this offset point, while the water pot is centred on the
    // ridge itself.
    const math::Point2<int> base = shifted(centre, image_offset_);
    if (Kavo::MemoryImage* picture = image()) {
        g.DrawImage(picture, base.x(), base.y());
        // Made once from the picture and kept; set_kind() and read() drop it so that it cannot
        // show the former kind's shape.
        if (!red_silhouette_)
            red_silhouette_ = make_red_silhouette(*picture);
        // No water time to compare with (before the first refill): no tint.
        if (full_water_time_ > 0 && g.mDestImage) {
            // The red tint starts when a quarter of the water is left and grows as it falls. With
            // a tenth left, (1 - 0.1 - 0.75) * 3 = 0.45, an alpha of 114; at zero water it is
            // 0.75, an alpha of 191.
            const float a = std::clamp((1.0f - water_time_ / full_water_time_ - 0.75f) * 3.0f, 0.0f, 1.0f);
            const int alpha = static_cast<int>(a * 255.0f);
            if (alpha > 0)
                g.mDestImage->Blt(red_silhouette_.get(), base.x(), base.y(),
                                  Kavo::Rect(0, 0, red_silhouette_->GetWidth(), red_silhouette_->GetHeight()),
                                  Kavo::Color(255, 255, 255, alpha), 0);
        }
    }
    products_.draw(g, base);
    if (thirsty_) {
        if (!water_pot_picture_)
            water_pot_picture_ = skin_image("root/waterpot");
        if (water_pot_picture_)
            draw_centred(g, water_pot_picture_, centre);
    }
}

// --- Stream ---

void Vegetation::write(io::OStream& out) const {
    // The order and types from here on must match read() step by step. Fields left out, such as
    // degrade_to_vegetation_ and can_attack_, come back from the configuration.
    out.write_int32(vegetation_stream_version);
    InventoryItem::write(out);
    out.write_string(kind_);
    out.write_int32(image_offset_.x());
    out.write_int32(image_offset_.y());
    out.write_int32(pours_left_);
    out.write_string(upgrade_to_vegetation_);
    out.write_int32(min_product_delay_);
    out.write_int32(max_product_delay_);
    out.write_int32(hunger_min_);
    out.write_int32(hunger_max_);
    out.write_float(life_);
    out.write_float(max_life_);
    out.write_int32(exp_for_pour_);
    out.write_int32(price_sell_);
    out.write_int32(price_buy_);
    out.write_string(reserved_string_);
    products_.write(out);
    out.write_float(product_timer_);
    out.write_float(water_time_);
    out.write_float(full_water_time_);
    out.write_bool(thirsty_);
    out.write_bool(dead_);
    // Carried through unchanged to keep its place in the stream.
    out.write_int32(reserved_int_);
    out.write_bool(after_upgrade_);
}

void Vegetation::read(io::IStream& in) {
    int32_t version = 0;
    // Without a version nothing has been touched yet. A failure further on leaves the fields read
    // so far in place and skips the configuration.
    if (!in.read_int32(version))
        return;
    InventoryItem::read(in);
    in.read_string(kind_);
    int32_t x = 0;
    int32_t y = 0;
    in.read_int32(x);
    in.read_int32(y);
    image_offset_ = {x, y};
    in.read_int32(pours_left_);
    in.read_string(upgrade_to_vegetation_);
    in.read_int32(min_product_delay_);
    in.read_int32(max_product_delay_);
    in.read_int32(hunger_min_);
    in.read_int32(hunger_max_);
    in.read_float(life_);
    in.read_float(max_life_);
    in.read_int32(exp_for_pour_);
    in.read_int32(price_sell_);
    in.read_int32(price_buy_);
    in.read_string(reserved_string_);
    products_.read(in);
    in.read_float(product_timer_);
    in.read_float(water_time_);
    in.read_float(full_water_time_);
    in.read_bool(thirsty_);
    in.read_bool(dead_);
    in.read_int32(reserved_int_);
    // An earlier stream ends before this flag, and the plant then keeps the value it had.
    if (version >= 1)
        in.read_bool(after_upgrade_);
    if (!in.good())
        return;
    // The configuration wins over the saved kind parameters.
    picture_ = nullptr;
    red_silhouette_.reset();
    // Needs kind_ and pours_left_ from the stream. life_ stays as saved, while max_life_ takes the
    // configured value.
    read_kind_config();
}

} // namespace tarvo::verdel
