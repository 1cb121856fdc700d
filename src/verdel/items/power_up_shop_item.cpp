/*
 * Shows a farm's power-up as a shop entry standing at its place on the field, and sells its next
 * level. refresh() chooses the level to show and builds the picture, texts and hit box from the
 * power-up's data; draw(), hit_test() and the fades then work on that result. A purchase goes
 * through perform(), which pays, files the item that raises the level, and either asks the next
 * update() for a refresh or closes the entry. The classes for the single kinds supply just the
 * power-up, the item and the copy.
 */
#include "verdel/items/power_up_shop_item.h"

#include <cmath>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/farm.h"
#include "verdel/items/power_up_item.h"
#include "verdel/items/power_up_object.h"
#include "verdel/model/game.h"
#include "verdel/model/image_helpers.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

// The fade of an offered entry: half transparent, opaque under the pointer.
constexpr float offered_fade = 0.5f;
// Both are times for the full way between offered_fade and opaque; fade_to() shortens them for a
// partial way.
constexpr float select_seconds = 0.1f;
constexpr float deselect_seconds = 0.5f;

// The pointer is borrowed from the game and is null outside a farm, which the power_up() methods
// pass on as null.
Farm* current_farm_of(Game& game) { return game.current_farm().get(); }

} // namespace

PowerUpShopItem::PowerUpShopItem(Game& game, std::string name) : PriceShopItem(game, std::move(name)) {}

PowerUpShopItem::~PowerUpShopItem() = default;

// Two conditions must hold: the data has a further level, and the game carries the mark that
// unlocks it. For an altar at level 1 the mark is "shop_altar_2".
bool PowerUpShopItem::next_level_offered() const {
    const PowerUpObject* object = power_up();
    if (!object || !object->has_next_level())
        return false;
    return game().has_mark("shop_" + object->name() + "_" + std::to_string(object->level() + 1));
}

// Answers whether there is anything to show, so an owned power-up gives true even with no level on
// offer; nothing_to_buy() is the test for a purchase. It also queues a tutorial hint, so calling
// it is not free of effects.
bool PowerUpShopItem::can_buy(Game&) {
    const PowerUpObject* object = power_up();
    if (!object)
        return false;
    const bool offered = next_level_offered();
    const std::string& location = game().current_place().location;
    if ((sold_out_ || offered) && !location.empty())
        game().tutorials().queue_hint("shop_" + location, object->name());
    return object->level() > 0 || offered;
}

void PowerUpShopItem::refresh() {
    // Dropped before the early return, because draw() takes a missing animation as an entry that
    // shows nothing.
    picture_animation_.reset();
    if (!can_buy(game()))
        return;
    // can_buy() has just returned true, which it does not do without a power-up, so the pointer is
    // not null here.
    const PowerUpObject& object = *power_up();
    const bool offered = next_level_offered();
    // An offer previews the level to be bought, otherwise the owned one is shown: at level 1 this
    // gives 2 with an offer and 1 without. Picture, offset and texts all use this number.
    const int level = object.level() + (offered ? 1 : 0);
    const std::string level_key = std::to_string(level);
    picture_animation_ = object.stand_animation(level);
    vexlo::VexloPropertyHolder place(object.data_path(), true);
    position_ = place.point_value("position", {0, 0});
    dimensions_ = place.dimensions_value("dimensions", {0, 0});
    if (picture_animation_) {
        // The level's own offset, not its stand animation's.
        vexlo::VexloPropertyHolder level_data(object.data_path() + "/levels/level_" + level_key, true);
        const math::Vector2<int> offset = level_data.offset_value("image_offset", {0, 0});
        picture_animation_->set_position({position_.x() + offset.x(), position_.y() + offset.y()});
    }
    // Half transparent marks something still to buy; an owned level or a closed entry is drawn
    // opaque.
    fade_ = FloatTween(!sold_out_ && offered ? offered_fade : 1.0f);
    description_text_ = skin_text("root/desc/@" + text_stem() + level_key);
    name_text_ = skin_text("root/item_names/@" + text_stem() + level_key);
    // A new image is made even without an animation, so picture() does not keep showing the
    // previous level.
    picture_image_ = std::make_shared<Kavo::MemoryImage>();
    if (picture_animation_) {
        const math::Dimensions2<int>& frame = picture_animation_->dimensions();
        picture_image_->Create(frame.width(), frame.height());
        picture_image_->Clear();
        // The whole strip at the corner: the image shows the first frame.
        Kavo::Graphics g(picture_image_.get());
        g.DrawImage(picture_animation_->image(), 0, 0);
    }
}

bool PowerUpShopItem::update(float dt) {
    PriceShopItem::update(dt);
    if (picture_animation_)
        picture_animation_->update(dt);
    // A closed entry stays at the opacity perform() gave it.
    if (!sold_out_)
        fade_.update(dt);
    // The flag is cleared before the call, so one purchase leads to one rebuild. Until then the
    // entry still shows the level just bought.
    if (refresh_pending_) {
        refresh_pending_ = false;
        refresh();
    }
    return true;
}

void PowerUpShopItem::draw(Kavo::Graphics& g) {
    if (!picture_animation_)
        return;
    // Exact comparison works because opaque entries are set to 1.0f itself and not computed. This
    // path skips the extra image.
    if (fade_.value() == 1.0f) {
        picture_animation_->draw(&g);
        return;
    }
    const math::Dimensions2<int>& frame = picture_animation_->dimensions();
    // The scratch image is kept between draws and created again just when the frame size changes.
    if (!faded_frame_)
        faded_frame_ = std::make_unique<Kavo::MemoryImage>();
    if (faded_frame_->GetWidth() != frame.width() || faded_frame_->GetHeight() != frame.height())
        faded_frame_->Create(frame.width(), frame.height());
    faded_frame_->Clear();
    // The frame is first drawn opaque at the scratch image's corner, then blended as one picture
    // at its real position. The inner block ends the Graphics on the image before the image is
    // drawn from.
    const math::Point2<int> at = picture_animation_->position();
    {
        Kavo::Graphics frame_g(faded_frame_.get());
        frame_g.Translate(-at.x(), -at.y());
        picture_animation_->draw(&frame_g);
    }
    const int width = Kavo::gKavoApp ? Kavo::gKavoApp->mWidth : 0;
    const int height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : 0;
    draw_image_alpha(g, faded_frame_.get(), at.x(), at.y(), fade_.value(), width, height);
}

// The base builds its controls first, so that the price can be hidden afterwards when there is no
// level to sell.
void PowerUpShopItem::build_buttons(ShopControl& panel) {
    PriceShopItem::build_buttons(panel);
    if (!next_level_offered())
        hide_price();
}

// The order matters. price() is the cost of the next level, and filing the item raises the level,
// so the money must be taken first. From level 1 the price of level 2 is paid, the level becomes
// 2, and the offer is then tested for level 3.
void PowerUpShopItem::perform() {
    game().add_money(-price());
    game().add_item(create_item()->clone());
    const bool offered = next_level_offered();
    if (offered)
        refresh_pending_ = true;
    else
        sold_out_ = true;
    fade_ = FloatTween(1.0f);
    if (!offered)
        hide_price();
}

// Read from the power-up on each call, so it changes as soon as a level is gained; 0 outside a
// farm.
int PowerUpShopItem::price() const {
    const PowerUpObject* object = power_up();
    return object ? object->price() : 0;
}

Kavo::Image* PowerUpShopItem::picture() const { return picture_image_.get(); }

// While sold_out_ is set, a mark for a further level does not reopen the entry.
bool PowerUpShopItem::nothing_to_buy() const { return sold_out_ || !next_level_offered(); }

// Tests the box from the field data, not the picture's pixels. The right and bottom edges lie
// outside, and before the first successful refresh() the box is not loaded.
bool PowerUpShopItem::hit_test(const math::Point2<int>& point) {
    return point.x() >= position_.x() && point.y() >= position_.y() &&
           point.x() < position_.x() + dimensions_.width() && point.y() < position_.y() + dimensions_.height();
}

int PowerUpShopItem::cursor_kind() const { return nothing_to_buy() ? 1 : 7; }

// Keeps the speed constant by scaling the time with the distance. From 0.75 to 1.0 at 0.1 seconds
// it takes 0.25 * 0.1 / 0.5 = 0.05 seconds. Starting from the current value avoids a jump when the
// pointer leaves in mid-fade.
void PowerUpShopItem::fade_to(float target, float seconds_for_half) {
    const float x = fade_.value();
    fade_ = FloatTween(x);
    fade_.start(target, std::fabs(target - x) * seconds_for_half / (1.0f - offered_fade));
}

// With nothing to buy the entry is already opaque, so the pointer does not change it.
void PowerUpShopItem::on_select() {
    if (!nothing_to_buy())
        fade_to(1.0f, select_seconds);
}

void PowerUpShopItem::on_deselect() {
    if (!nothing_to_buy())
        fade_to(offered_fade, deselect_seconds);
}

// A copy is a new entry made from the game alone: picture, fade and sold-out state are not carried
// over. The other kinds do the same.
std::shared_ptr<ShopItem> AltarShopItem::clone() const { return std::make_shared<AltarShopItem>(game()); }

// Looked up on each call, so the entry follows a change of farm. The farm owns the object; callers
// must not keep the pointer beyond it.
PowerUpObject* AltarShopItem::power_up() const {
    Farm* farm = current_farm_of(game());
    return farm ? &farm->altar() : nullptr;
}

// The item gets the game's shared holder and not a power-up, so it finds its target through the
// current farm when it is filed.
InventoryItemPtr AltarShopItem::create_item() const { return std::make_shared<AltarItem>(game().game_holder()); }

std::shared_ptr<ShopItem> NeptunShopItem::clone() const { return std::make_shared<NeptunShopItem>(game()); }

PowerUpObject* NeptunShopItem::power_up() const {
    Farm* farm = current_farm_of(game());
    return farm ? &farm->neptun() : nullptr;
}

InventoryItemPtr NeptunShopItem::create_item() const { return std::make_shared<NeptunItem>(game().game_holder()); }

std::shared_ptr<ShopItem> HornShopItem::clone() const { return std::make_shared<HornShopItem>(game()); }

PowerUpObject* HornShopItem::power_up() const {
    Farm* farm = current_farm_of(game());
    return farm ? &farm->horn() : nullptr;
}

InventoryItemPtr HornShopItem::create_item() const { return std::make_shared<HornItem>(game().game_holder()); }

std::shared_ptr<ShopItem> ClockShopItem::clone() const { return std::make_shared<ClockShopItem>(game()); }

PowerUpObject* ClockShopItem::power_up() const {
    Farm* farm = current_farm_of(game());
    return farm ? &farm->clock() : nullptr;
}

InventoryItemPtr ClockShopItem::create_item() const { return std::make_shared<ClockItem>(game().game_holder()); }

std::shared_ptr<ShopItem> OwlShopItem::clone() const { return std::make_shared<OwlShopItem>(game()); }

PowerUpObject* OwlShopItem::power_up() const {
    Farm* farm = current_farm_of(game());
    return farm ? &farm->owl() : nullptr;
}

InventoryItemPtr OwlShopItem::create_item() const { return std::make_shared<OwlItem>(game().game_holder()); }

// The names are those the power-ups themselves carry, compared exactly. An unknown name gives
// null, which the caller has to check.
std::shared_ptr<ShopItem> make_power_up_shop_item(Game& game, const std::string& name) {
    if (name == "owl")
        return std::make_shared<OwlShopItem>(game);
    if (name == "altar")
        return std::make_shared<AltarShopItem>(game);
    if (name == "neptun")
        return std::make_shared<NeptunShopItem>(game);
    if (name == "horn")
        return std::make_shared<HornShopItem>(game);
    if (name == "clock")
        return std::make_shared<ClockShopItem>(game);
    return nullptr;
}

} // namespace tarvo::verdel
