/*
 * Offers the farm's next well: picks the well and pail for the level, draws them where they stand
 * on the field, tests the pointer against their shapes and sells the well. refresh derives this
 * state from the current farm, and give_up clears the pictures when a step of it fails. on_select
 * and on_deselect only start the tweens; update advances them and carries out a refresh that
 * perform left pending. Highlight and pail fill are separate tweens, so once the well is sold out
 * only the pail still reacts to the pointer.
 */
#include "verdel/items/well_shop_item.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "tarvo/code_page.h"
#include "tarvo/logger.h"
#include "vexlo/gui/control.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/items/shop_entry_drawing.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/image_helpers.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

Logger well_channel("verdel.shop", Logger::error_flag);

// Highlight of an offered well away from the pointer. The durations below divide by 1 - rest, so
// it must stay under 1.
constexpr float rest = 0.5f;

// Stops the tween where it stands and heads for the target.
void restart(FloatTween& tween, float target, float duration) {
    tween.stop();
    tween.start(target, duration);
}

math::Point2<int> minus(const math::Point2<int>& a, const math::Point2<int>& b) {
    return {a.x() - b.x(), a.y() - b.y()};
}

bool opaque_at(Kavo::MemoryImage& image, const math::Point2<int>& point) {
    return !image_transparent_at(image, point);
}

} // namespace

// Level 0 gives the bare prefix whatever `next` says. For "well" at level 1 the result is "well_2"
// with `next` and "well_1" without.
std::string well_level_name(const std::string& prefix, int level, bool next) {
    if (level <= 0)
        return prefix;
    return prefix + "_" + std::to_string(next ? level + 1 : level);
}

WellShopItem::WellShopItem(Game& game) : PriceShopItem(game, "well") {}

WellShopItem::~WellShopItem() = default;

std::shared_ptr<ShopItem> WellShopItem::clone() const { return std::make_shared<WellShopItem>(game()); }

bool WellShopItem::next_level_offered() const {
    const std::shared_ptr<Farm> farm = game().current_farm();
    if (!farm)
        return false;
    const int level = farm->well_level();
    // The mark names the level to be bought: a farm at level 0 needs "shop_well", one at level 1
    // needs "shop_well_2".
    const std::string mark = level <= 0 ? "shop_well" : "shop_well_" + std::to_string(level + 1);
    return game().has_mark(mark) && farm->buy_well_enabled();
}

void WellShopItem::give_up(const std::string& reason) {
    available_ = false;
    // draw returns at once on a null well image, so nothing is shown until a later refresh
    // succeeds.
    well_image_ = nullptr;
    pail_picture_.reset();
    shop_picture_.reset();
    hide_price();
    well_channel.entry() << "The shop offers no well: " << reason << std::endl;
}

void WellShopItem::refresh() {
    available_ = false;
    fell_back_ = false;
    const std::shared_ptr<Farm> farm = game().current_farm();
    if (!farm)
        return give_up("there is no current farm");
    const auto node = vexlo::xml::find_node(location_xml(farm->location()), "farm/well_object");
    if (!node)
        return give_up("\"" + farm->location() + "\" has no \"farm/well_object\"");
    const int level = farm->well_level();
    const bool next = next_level_offered();
    // A level the location does not name falls back to the level below, without a balloon.
    const auto named = [&](const std::string& prefix) {
        const vexlo::xml::Attribute* attribute = node->attribute(well_level_name(prefix, level, next));
        if (!attribute) {
            // With the next level on offer, a missing "well_2" at level 1 leads to plain "well",
            // and a missing "well_3" at level 2 leads to "well_2".
            attribute = node->attribute(well_level_name(prefix, level - 1, next));
            fell_back_ = true;
            hide_price();
        }
        return attribute;
    };
    // Well and pail fall back separately, but either one sets fell_back_, and that alone keeps
    // build_buttons from making a button.
    const vexlo::xml::Attribute* well = named("well");
    const vexlo::xml::Attribute* pail = named("pail");
    if (!well || !pail)
        return give_up("\"" + farm->location() + "\" names no well or pail of level " + std::to_string(level));
    const std::string well_name = to_narrow_string(well->value());
    const std::string pail_name = to_narrow_string(pail->value());
    if (!vexlo::xml::find_node(items_xml(), "items/wells/" + well_name))
        return give_up("the items document has no well \"" + well_name + "\"");
    const std::shared_ptr<Obstacle> obstacle = farm->dynamic_obstacle(well_name);
    if (!obstacle)
        return give_up("\"" + farm->location() + "\" has no obstacle \"" + well_name + "\"");

    // The hit masks follow the pictures: another level may have another shape.
    if (well_name != well_name_)
        well_hit_image_.reset();
    if (pail_name != pail_name_)
        pail_hit_image_.reset();
    well_name_ = well_name;
    pail_name_ = pail_name;
    description_ = skin_text("root/shop_screen_farm/desc/@" + well_name_);
    title_ = skin_text("root/item_names/@" + well_name_);
    well_item_.load_config(well_name_);
    price_ = effective_buy_price(well_item_, game().skills());
    // Has to follow load_config, which gives well_item_ the identity that is counted. One such
    // well in the inventory is enough to be sold out.
    sold_out_ = game().inventory_for(well_item_).item_count(well_item_) > 0;

    vexlo::Skin& skin = *vexlo::skin();
    well_image_ = skin.image("root/obstacles/" + well_name_);
    well_position_ = {obstacle->position().x() + obstacle->image_offset().x(),
                      obstacle->position().y() + obstacle->image_offset().y()};
    well_size_ = {well_image_->GetWidth(), well_image_->GetHeight()};
    // A sold-out well keeps the highlight it has; only an offered one goes back to its resting
    // look.
    if (!sold_out_)
        highlight_ = FloatTween(rest);
    const std::string pail_path = "root/" + pail_name_ + "/";
    pail_picture_ = std::make_unique<ChangeCapacityObject>(skin.image(pail_path + "pail"), *skin.image(pail_path + "water"),
                                                           *skin.image(pail_path + "mask"), well_item_.pail_height());
    pail_position_ = skin.position("root/game_screen/well_ctrl/" + pail_name_);
    available_ = true;
    // Comes last because it draws from the positions, sizes and pictures set above.
    make_shop_picture();
}

// Renders the entry into an image of its own by borrowing draw. The fields draw reads are saved,
// set to a full, fully lit well at the origin, and put back afterwards. Leaving between the two
// halves would keep the borrowed values in the entry.
void WellShopItem::make_shop_picture() {
    const math::Dimensions2<int> pail = pail_picture_->size();
    // The image starts at the well's left edge and reaches to whichever right edge is farther. A
    // well at x 100, 80 wide, with a pail at x 150, 60 wide, gives max(80, 150 + 60 - 100) = 110.
    const int width = std::max(well_size_.width(), pail_position_.x() + pail.width() - well_position_.x());
    const int height = std::max(well_size_.height(), pail_position_.y() + pail.height() - well_position_.y());
    shop_picture_ = std::make_unique<Kavo::MemoryImage>();
    shop_picture_->Create(width, height);
    shop_picture_->Clear();

    const math::Point2<int> well_position = well_position_;
    const math::Point2<int> pail_position = pail_position_;
    const FloatTween highlight = highlight_;
    const float fill = pail_picture_->fill();
    const bool sold_out = sold_out_;
    pail_position_ = minus(pail_position_, well_position_);
    well_position_ = {0, 0};
    // Exactly 1 sends draw down its direct path, without fading.
    highlight_ = FloatTween(1.0f);
    pail_picture_->set_fill(1.0f);
    sold_out_ = true;
    Kavo::Graphics g(shop_picture_.get());
    draw(g);
    well_position_ = well_position;
    pail_position_ = pail_position;
    highlight_ = highlight;
    pail_picture_->set_fill(fill);
    sold_out_ = sold_out;
}

void WellShopItem::draw(Kavo::Graphics& g) {
    if (!well_image_)
        return;
    if (highlight_.value() == 1.0f) {
        g.DrawImage(well_image_, well_position_.x(), well_position_.y());
        if (pail_picture_) {
            // The pail is moved to its place for this one draw and then back to the origin,
            // because draw_faded is given the position separately.
            pail_picture_->set_position(pail_position_);
            pail_picture_->draw(g);
            pail_picture_->set_position({0, 0});
        }
        return;
    }
    const int alpha = highlight_alpha(highlight_.value());
    blit_faded(g, *well_image_, well_position_, alpha);
    if (pail_picture_)
        draw_faded(g, *pail_picture_, pail_position_, alpha, scratch_);
}

bool WellShopItem::update(float dt) {
    PriceShopItem::update(dt);
    if (pail_picture_)
        pail_picture_->set_fill(pail_fill_.value());
    bool changed = pail_fill_.update(dt);
    if (!sold_out_ && highlight_.update(dt))
        changed = true;
    // perform only sets this flag. The names, pictures and button of the next level are replaced
    // here, not in the middle of a press.
    if (refresh_pending_) {
        refresh_pending_ = false;
        refresh();
        if (parent_)
            build_buttons(*parent_);
    }
    return changed;
}

// Lighting takes 0.1 s and fading back 0.5 s over the whole way; a part of
// the way takes its part of the time.
void WellShopItem::on_select() {
    // From 0.5 this gives 0.5 * 0.1 / 0.5 = 0.1 s; from 0.75, halfway there, 0.05 s.
    if (!sold_out_)
        restart(highlight_, 1.0f, (1.0f - highlight_.value()) * 0.1f / (1.0f - rest));
    // The fill runs from 0 to 1, so the way left is already a fraction and needs no division.
    restart(pail_fill_, 1.0f, (1.0f - pail_fill_.value()) * 0.1f);
}

void WellShopItem::on_deselect() {
    if (!sold_out_)
        restart(highlight_, rest, (highlight_.value() - rest) * 0.5f / (1.0f - rest));
    restart(pail_fill_, 0.0f, pail_fill_.value() * 0.5f);
}

bool WellShopItem::hit_test(const math::Point2<int>& point) {
    // The masks are made at the first test and kept until refresh meets another name. Transparent
    // parts of the pictures do not take the pointer.
    if (well_image_ && !well_hit_image_)
        well_hit_image_ = vexlo::copy_as_mask(*well_image_);
    if (well_hit_image_ && opaque_at(*well_hit_image_, minus(point, well_position_)))
        return true;
    Kavo::Image* pail = pail_picture_ ? pail_picture_->background() : nullptr;
    if (!pail)
        return false;
    if (!pail_hit_image_)
        pail_hit_image_ = vexlo::copy_as_mask(*pail);
    return opaque_at(*pail_hit_image_, minus(point, pail_position_));
}

// Also true for a well already sold out. Asking has a side effect: while the entry is offered and
// the location is known, it queues the tutorial hint.
bool WellShopItem::can_buy(Game& owner) {
    const bool offered = available_ && (sold_out_ || next_level_offered());
    const std::string& location = owner.current_place().location;
    if (offered && !location.empty())
        owner.tutorials().queue_hint("shop_" + location, "well");
    return offered;
}

void WellShopItem::perform() {
    if (nothing_to_buy() || game().money() < price_)
        return;
    vexlo::play_sound("data/sounds/well_buy");
    game().add_money(-price_);
    // The inventory gets an item of its own, since refresh loads the next level into well_item_.
    game().add_item(well_item_.clone());
    // Asked only after the well was added, because the offer depends on the farm's level after the
    // purchase.
    sold_out_ = !next_level_offered();
    highlight_ = FloatTween(1.0f);
    // With another level on offer the entry is rebuilt at the next update. Otherwise the bought
    // well stays on show, fully lit and without a price.
    refresh_pending_ = !sold_out_;
    if (sold_out_)
        hide_price();
}

void WellShopItem::build_buttons(ShopControl& panel) {
    // Kept even when no button is made, so that update can build one after a later refresh.
    parent_ = &panel;
    if (nothing_to_buy() || fell_back_)
        return;
    PriceShopItem::build_buttons(panel);
    const std::shared_ptr<Farm> farm = game().current_farm();
    // The label counts from the level to be bought: "well_1" on a farm at level 0, "well_2" at
    // level 1.
    set_button_label("well_" + std::to_string((farm ? farm->well_level() : 0) + 1));
}

} // namespace tarvo::verdel
