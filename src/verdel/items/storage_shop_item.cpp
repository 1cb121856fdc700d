/*
 * Shows the installed levels of a storage in the shop and sells the next one. refresh() rebuilds
 * the pictures and the price from the storage, update() advances the highlight and the fills and
 * reacts to changed money, and the pointer methods light or dim the next level. The balloon's
 * button opens the panel's popup, while perform() pays, upgrades the storage and leaves the
 * rebuilding to the following update(). build_next_balloon() places itself by next_ and shows
 * price_, so it must come after refresh().
 */
#include "verdel/items/storage_shop_item.h"

#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/storages.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/price_shop_item.h"
#include "verdel/items/shop_entry_drawing.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

constexpr const char* button_style = "root/button_styles/shop";

// A picture of the game's resource group "shop"; none for an empty name.
Kavo::Image* shop_image(const std::string& name) {
    ResourceManager* resources = ResourceManager::instance();
    return resources && !name.empty() ? resources->image("shop", name) : nullptr;
}

// The right and lower edges are excluded: a picture at x 10 with width 40 takes x from 10 to 49,
// so two pictures side by side never both claim a point.
bool rectangle_contains(const ChangeCapacityObject& picture, const math::Point2<int>& point) {
    const math::Point2<int>& corner = picture.position();
    const math::Dimensions2<int>& size = picture.size();
    return point.x() >= corner.x() && point.x() < corner.x() + size.width() && point.y() >= corner.y() &&
           point.y() < corner.y() + size.height();
}

} // namespace

void PlacedShopBalloon::build(ShopControl& panel, const std::string& path, const char* background,
                              const std::string& label_key, std::function<void()> on_click) {
    holder = std::make_shared<ControlsHolder>();
    panel.add_child(*holder);
    rectangle = std::make_shared<vexlo::PropertyControlHolder>(*holder, path, false);
    // The rectangle has to exist before choose_background(), which reads the image name from its
    // properties.
    choose_background(background);
    button = std::make_shared<vexlo::StringButton>(vexlo::StringButton::Params{*holder, path + "/button", button_style, nullptr});
    button->set_label(skin_text(label_key));
    button->set_on_click(std::move(on_click));
    button->relayout();
    holder->add_control(button);
    // The holder takes its size from the background, so this follows choose_background(), and the
    // rectangle can copy the dimensions only afterwards.
    holder->fit_to_background();
    rectangle->set_dimensions(holder->dimensions());
}

void PlacedShopBalloon::choose_background(const char* name) {
    holder->set_background(shop_image(rectangle->value(name, "")));
}

// Starting from the present money keeps the first update() from taking the balance for a change.
StorageShopItem::StorageShopItem(Game& game, const Names& names)
    : game_(&game), names_(names), last_money_(game.money()) {}

StorageShopItem::~StorageShopItem() = default;

std::string StorageShopItem::balloon_path(const std::string& name) const {
    return "root/locations/" + game_->current_place().location + "/shop_control/click_obj_buttons/" + name;
}

Kavo::Image* StorageShopItem::picture() const { return next_ ? shop_picture_.get() : nullptr; }

std::shared_ptr<ChangeCapacityObject> StorageShopItem::level_picture(Storage& storage, int level) const {
    StorageLevel data;
    data.object = storage.level_object(level);
    data.position = storage.level_position(level);
    data.progress_height = storage.level_progress_height(level);
    std::shared_ptr<ChangeCapacityObject> picture = storage.make_picture(data);
    picture->set_position(data.position);
    return picture;
}

void StorageShopItem::refresh() {
    next_.reset();
    title_ = skin_text(names_.title);
    description_ = skin_text(names_.description);
    Storage* shelf = storage();
    // Without a storage the base price handed on is 0.
    price_ = effective_buy_price(shelf ? shelf->next_level_price() : 0, game_->skills());
    hovered_ = nullptr;
    installed_.clear();
    if (shelf) {
        // Pictures beyond the last level are left out, so count is also the index of the next
        // level: with 2 installed of 4, levels 0 and 1 are shown and level 2 is offered.
        const int count = std::min(shelf->pictures_count(), shelf->max_level());
        for (int i = 0; i < count; ++i) {
            installed_.push_back(level_picture(*shelf, i));
            installed_.back()->set_fill(shelf->picture_fill(i));
        }
        // The next level is offered only when one remains and the game has the entry's mark;
        // otherwise next_ stays empty, and with it the sale.
        if (count < shelf->max_level() && game_->has_mark(names_.mark)) {
            const std::string& location = game_->current_place().location;
            if (!location.empty())
                game_->tutorials().queue_hint("shop_" + location, names_.hint);
            next_ = level_picture(*shelf, count);
            next_->set_fill(0);
            // The new level starts unlit at the resting highlight, which update() turns into a
            // fill of 0.
            highlight_ = FloatTween(names_.rest);
            shop_picture_ = draw_full(*next_);
        }
    }
    // Past the last level nothing is for sale: no picture of a level that does not exist.
    if (!next_)
        shop_picture_.reset();
}

void StorageShopItem::refill_installed() {
    Storage* shelf = storage();
    if (!shelf)
        return;
    shelf->update_fill();
    // After an upgrade the storage may already have more pictures than installed_ until the
    // pending refresh, so the loop keeps to the shorter list.
    const int count = std::min(static_cast<int>(installed_.size()), shelf->pictures_count());
    for (int i = 0; i < count; ++i)
        installed_[size_t(i)]->set_fill(shelf->picture(i).fill());
}

bool StorageShopItem::update(float dt) {
    // The rebuild after a purchase runs before anything else here, so the highlight, fills and
    // balloon below work on the new pictures and price.
    if (refresh_pending_) {
        refresh_pending_ = false;
        refresh();
        build_next_balloon();
    }
    const bool changed = highlight_.update(dt);
    // The highlight's range from rest to 1 is stretched to a fill from 0 to 1. With rest 0.4, a
    // highlight of 0.7 gives 0.3 / 0.6 = 0.5, so the picture fills as it lights up. The rest value
    // must stay below 1, or the divisor becomes 0.
    if (next_)
        next_->set_fill((highlight_.value() - names_.rest) / (1.0f - names_.rest));
    refill_installed();
    update_own_balloon();
    if (game_->money() != last_money_) {
        if (next_balloon_ && next_looks_)
            choose_next_background();
        on_money_changed();
        last_money_ = game_->money();
    }
    return changed;
}

void StorageShopItem::draw(Kavo::Graphics& g) {
    for (const auto& picture : installed_)
        picture->draw(g);
    if (!next_)
        return;
    // At full highlight the picture is drawn directly, without the detour through the scratch
    // image.
    if (highlight_.value() == 1.0f)
        next_->draw(g);
    else
        draw_faded(g, *next_, next_->position(), highlight_alpha(highlight_.value()), scratch_);
}

ChangeCapacityObject* StorageShopItem::picture_under(const math::Point2<int>& point) const {
    // draw() paints the list from front to back, so later pictures lie on top; searching from the
    // end finds the topmost one that can be hovered.
    for (auto picture = installed_.rbegin(); picture != installed_.rend(); ++picture) {
        if (rectangle_contains(**picture, point) && can_hover(**picture))
            return picture->get();
    }
    return nullptr;
}

bool StorageShopItem::next_contains(const math::Point2<int>& point) const {
    return next_ && rectangle_contains(*next_, point);
}

void StorageShopItem::on_pointer_move(const math::Point2<int>& point) {
    hovered_ = picture_under(point);
    const bool inside = next_contains(point);
    // over_next_ remembers the last side of the edge, so each crossing starts one tween and moves
    // within the picture do not restart it.
    if (inside && !over_next_)
        hover_in();
    else if (!inside && over_next_)
        hover_out();
}

bool StorageShopItem::hit_test(const math::Point2<int>& point) {
    return picture_under(point) || next_contains(point);
}

void StorageShopItem::on_deselect() {
    // When the entry loses its selection the highlight must be dimmed here, as no pointer move
    // outside the picture need follow.
    if (over_next_)
        hover_out();
}

// Lighting takes 0.1 s and fading back 0.5 s over the whole way; a part of
// the way takes its part of the time.
void StorageShopItem::hover_in() {
    const float value = highlight_.value();
    highlight_.stop();
    highlight_.start(1.0f, (1.0f - value) * 0.1f / (1.0f - names_.rest));
    over_next_ = true;
}

void StorageShopItem::hover_out() {
    const float value = highlight_.value();
    highlight_.stop();
    // With rest 0.4 and a highlight of 0.7, fading back takes 0.3 * 0.5 / 0.6 = 0.25 s, so a
    // half-lit picture dims at the same speed as a fully lit one.
    highlight_.start(names_.rest, (value - names_.rest) * 0.5f / (1.0f - names_.rest));
    over_next_ = false;
}

void StorageShopItem::perform() {
    Storage* shelf = storage();
    if (!next_ || !shelf)
        return;
    vexlo::play_sound(names_.sound);
    // price_ is the figure from the last refresh(), the same one the balloon shows, and it is paid
    // before the upgrade moves the storage to a new level.
    game_->add_money(-price_);
    shelf->upgrade();
    refresh_pending_ = true;
}

void StorageShopItem::build_next_balloon() {
    // With nothing left to sell the balloon is only hidden; its controls stay for a later call.
    if (!next_) {
        if (next_balloon_)
            next_balloon_->hide();
        return;
    }
    if (!parent_)
        return;
    // The controls are made once and added to the panel; later calls only renew the background,
    // price, place and size.
    if (!next_balloon_) {
        const std::string path = balloon_path(names_.balloon);
        next_balloon_ = std::make_shared<ControlsHolder>();
        parent_->add_child(*next_balloon_);
        next_looks_ = std::make_shared<vexlo::VexloPropertyHolder>(path, false);
        next_button_ = std::make_shared<vexlo::StringButton>(
            vexlo::StringButton::Params{*next_balloon_, path + "/button", button_style, nullptr});
        next_button_->set_label(skin_text(names_.label));
        next_button_->set_on_click([this] { open_from(*next_button_, next_button_pressed_); });
        next_price_text_ = std::make_shared<TextSpotProp>(*next_balloon_, path + "/price", "shop");
        next_price_text_->spot().set_horizontal_center(1);
        next_balloon_->add_control(next_button_);
        next_balloon_->add_spot(next_price_text_->spot_holder());
    }
    choose_next_background();
    next_price_text_->spot().set_text(price_line(price_with_delimiter(price_)));
    next_button_->relayout();
    const math::Vector2<int> offset = next_looks_->offset_value("offset", {0, 0});
    const math::Dimensions2<int> size = next_looks_->dimensions_value("dimensions", next_balloon_->dimensions());
    next_balloon_->set_position({next_->position().x() + offset.x(), next_->position().y() + offset.y()});
    next_balloon_->set_dimensions(size);
    next_balloon_->set_visible(true);
}

void StorageShopItem::choose_next_background() {
    // Money equal to the price is enough: 100 against a price of 100 shows the buy image.
    next_balloon_->set_background(
        shop_image(next_looks_->value(game_->money() >= price_ ? "buy_img" : "cant_buy_img", "")));
}

void StorageShopItem::open_from(const vexlo::StringButton& button, bool& pressed) {
    if (!parent_)
        return;
    const math::Point2<int> corner = button.absolute_position();
    const math::Dimensions2<int> size = button.dimensions();
    // The caller's flag is raised only while show_item_popup() runs, so code reached from that
    // call can tell which button opened the popup. The popup gets the button's centre: a corner at
    // x 100 and width 51 give 125.
    pressed = true;
    parent_->show_item_popup(*this, {corner.x() + size.width() / 2, corner.y() + size.height() / 2});
    pressed = false;
}

} // namespace tarvo::verdel
