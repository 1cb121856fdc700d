/*
 * Runs the panel on which the player buys things for a farm. load_items turns the location's list
 * into entries and tutorial balloons and can be run again to rebuild both. Pointer events go
 * through item_at to hover an entry or open its popup, while update advances the entries, popup
 * animations and balloons, and on_draw paints the pictures under the child controls. items_ keeps
 * alive the entries that hovered_ and ridges_item_ point to, so load_items resets all three
 * together. The balloon code works in panel coordinates and shares the scratch list signs_now_,
 * which makes the order of its calls matter.
 */
#include "verdel/controls/shop_control.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/dd_image.h"
#include "tarvo/code_page.h"
#include "tarvo/logger.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_water_control.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/popup_animation.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/field_areas.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/items/power_up_object.h"
#include "verdel/items/power_up_shop_item.h"
#include "verdel/items/price_shop_item.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/shop_item.h"
#include "verdel/items/storage_shop_item.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/user.h"
#include "verdel/screens/place_balloon.h"

namespace tarvo::verdel {

namespace {

Logger shop_panel_channel("verdel.shop", Logger::warning_flag);

constexpr int balloon_gap = 20;
// How far a tip that speaks of a sign may stand from it.
constexpr int sign_tip_reach = 30;
constexpr int screen_width = 800;

const std::string popup_frame_path = "root/buy_shop_item_screen/rubber_back";

std::string farm_picture(const std::string& location) { return "data/game/farms/" + location; }

// The room a tip's words are laid out in.
math::Dimensions2<int> tip_text_size() {
    return vexlo::VexloPropertyHolder("root/tutorial", false).dimensions_value("text_dim", {300, 200});
}

// The tip's words laid out again within the width, the tip fitted round them.
void wrap_tip(vexlo::Tooltip& balloon, int width) {
    // Content other than a StaticText leaves the balloon as it was.
    auto* words = dynamic_cast<vexlo::StaticText*>(balloon.content().get());
    if (!words)
        return;
    // The previous fit_to_text may have shrunk the box, so the full height is given back before
    // the words are fitted to the new width.
    words->set_dimensions({width, tip_text_size().height()});
    words->fit_to_text();
    balloon.fit_to_content();
}

// Each hint has its own property node; without a "baloon_pos" there the anchor is the panel's top
// left corner.
math::Point2<int> tutorial_anchor(const std::string& hint) {
    vexlo::VexloPropertyHolder holder("root/tutorial/" + hint, false);
    return holder.point_value("baloon_pos", {0, 0});
}

} // namespace

// The picture's name is the farm picture's name with a suffix, so location "a" with kind 1 asks
// for "data/game/farms/a_sun". A null result is normal and on_draw skips it.
Kavo::Image* farm_weather_overlay(const std::string& location, int weather_kind) {
    if (weather_kind == 1)
        return ResourceManager::instance()->image("common", farm_picture(location) + "_sun");
    if (weather_kind == 2)
        return ResourceManager::instance()->image("common", farm_picture(location) + "_rain");
    return nullptr;
}

ShopControl::ShopControl(vexlo::Control& parent, Farm& farm)
    : farm_(&farm), status_panel_(this, farm.game()), weather_dial_(this, "root/game_screen/whether_time_ctrl") {
    // Attached to the parent first, because the balloons built by load_items are placed with
    // absolute_position(), which depends on where the parent stands.
    parent.add_child(*this);
    weather_dial_.set_small(true);
    // Both pictures are fetched once, here; load_items renews only the weather dial.
    weather_overlay_ = farm_weather_overlay(farm.location(), farm.weather_kind());
    background_ = ResourceManager::instance()->image(farm.location(), farm_picture(farm.location()));
    if (background_) {
        set_dimensions({background_->GetWidth(), background_->GetHeight()});
    } else {
        shop_panel_channel.entry() << "No shop picture \"" << farm_picture(farm.location())
                                   << "\": the panel takes its parent's size" << std::endl;
        set_dimensions(parent.dimensions());
    }
    // Centring has to come before load_items for the same reason: the balloons subtract the
    // panel's corner. A panel 700 wide in a parent 800 wide stands at x = 50, and one larger than
    // its parent gets a negative position.
    const math::Dimensions2<int> outer = parent.dimensions();
    set_position({(outer.width() - dimensions().width()) / 2, (outer.height() - dimensions().height()) / 2});
    // From the second day on the first plant counts as bought; marked before
    // the entries load, so that the first-plant balloon is not built for it.
    if (farm.game()->day() > 0)
        farm.game()->set_mark("first_vegetation");
    load_items();
}

ShopControl::~ShopControl() {
    // The entries' buttons and balloons are children of this panel.
    items_.clear();
}

void ShopControl::load_items() {
    // An open popup belongs to the entries about to go (its buttons reach back into them): it goes
    // with them, at once.
    if (popup_frame_) {
        popup_frame_->remove_from_parent();
        popup_frame_.reset();
    }
    items_.clear();
    // Both are plain pointers into items_, so they would dangle after the clear above. Neither
    // gets deselect() or any other call here, as the entries may already be gone.
    hovered_ = nullptr;
    ridges_item_ = nullptr;
    farm_->marks_obstacle().update_marks(0);
    Game& game = *farm_->game();
    const vexlo::xml::NodePtr node = vexlo::xml::find_node(location_xml(farm_->location()), "farm/shop/buy");
    // A location without the node or without the "items" attribute gives an empty shop; the dial
    // and the balloons are still brought up to date below.
    const vexlo::xml::Attribute* names = node ? node->attribute("items") : nullptr;
    if (names) {
        for (const std::string& name : properties::split_semicolon_list(to_narrow_string(names->value()))) {
            // An unknown name is logged by the set and skipped here.
            std::shared_ptr<ShopItem> item = find_shop_item(game.shop_items(), name);
            // Entries that cannot be bought now are left out altogether, so they are neither drawn
            // nor hit until the next load_items.
            if (!item || !item->can_buy(game))
                continue;
            items_.push_back(item);
            item->build_buttons(*this);
            // Only the first ridges entry in list order is kept; the cast gives null for other
            // kinds, and the search then goes on with the next entry.
            if (!ridges_item_)
                ridges_item_ = dynamic_cast<RidgesShopItem*>(item.get());
        }
    }
    weather_dial_.set_weather(farm_->weather_kind());
    // Built after the loop, since the first-plant balloon needs ridges_item_ and the placing looks
    // at the entries' figures and signs.
    build_first_vegetation_balloon();
    build_sell_products_balloon();
    build_buy_water_balloon();
    // Remembers the signs the balloons were just placed against, so that update does not place
    // them again until the signs differ.
    shown_sign_areas(signs_at_placing_);
}

// Builds a tooltip around one skin text in the tutorial's common font and colour, places it and
// adds it to the panel. The caller owns the result and keeps it in one of the balloon members.
std::unique_ptr<vexlo::Tooltip> ShopControl::make_hint_balloon(const std::string& text_key,
                                                               const math::Point2<int>& anchor, bool flip) {
    auto balloon = std::make_unique<vexlo::Tooltip>("root/tutorial/baloon");
    vexlo::VexloPropertyHolder looks("root/tutorial", false);
    const math::Dimensions2<int> size = tip_text_size();
    const std::string font = looks.value("text_font", "");
    const Kavo::Color colour = looks.color_value("text_color", Kavo::Color(255, 255, 255));
    vexlo::Skin& skin = *vexlo::skin();
    auto text = std::make_shared<vexlo::StaticText>();
    text->set_dimensions(size);
    text->set_position({0, 0});
    text->set_font(font.empty() ? nullptr : skin.find_font(font));
    text->set_color(colour);
    text->set_text(skin.text(text_key));
    text->fit_to_text();
    balloon->set_content(text);
    // Flipped before placing, so that the placing works on the balloon as it will be shown.
    if (flip)
        balloon->flip_vertically();
    place_hint_balloon(*balloon, anchor);
    add_child(*balloon);
    return balloon;
}

// Finds a spot for a tip in two ways. If a shown sign contains the anchor, the tip stays near that
// sign and may cover some goods on offer; otherwise it is moved off everything. The anchor is in
// panel coordinates, while the gathered areas are shifted to them by on_panel.
void ShopControl::place_hint_balloon(vexlo::Tooltip& balloon, const math::Point2<int>& anchor) {
    place_balloon(balloon, anchor.x(), anchor.y(), balloon_gap);
    const math::Point2<int> corner = absolute_position();
    std::vector<Kavo::Rect> blocks = field_areas(*farm_);
    blocks.push_back(status_panel_area());
    blocks.push_back(day_clock_area());
    // What is for sale on the field (beds, the next barrel or crate, the power-ups): a tip that must
    // stand by its sign may cover the least of it where nothing else is free there.
    std::vector<Kavo::Rect> on_offer = beds_for_sale_areas(*farm_);
    // This call fills signs_now_ with the offered figures as scratch, so it must come before
    // shown_sign_areas below puts the real signs there.
    add_offered_areas(on_offer);
    std::optional<Kavo::Rect> meant;
    shown_sign_areas(signs_now_);
    for (const Kavo::Rect& sign : signs_now_)
        if (!sign.Contains(corner.x() + anchor.x(), corner.y() + anchor.y()))
            blocks.push_back(sign);
        else
            meant = sign;
    const auto on_panel = [&corner](std::vector<Kavo::Rect>& areas) {
        for (Kavo::Rect& area : areas)
            area = Kavo::Rect(area.mX - corner.x(), area.mY - corner.y(), area.mWidth, area.mHeight);
    };
    on_panel(blocks);
    on_panel(on_offer);
    // With no sign to speak of, the goods on offer are obstacles like the rest, and the target is
    // a 3 by 3 square round the anchor: (100, 80) gives the square from (99, 79) to (101, 81).
    if (!meant) {
        blocks.insert(blocks.end(), on_offer.begin(), on_offer.end());
        move_balloon_off(balloon, Kavo::Rect(anchor.x() - 1, anchor.y() - 1, 3, 3), blocks);
        return;
    }
    // A tip anchored on a sign speaks of that sign: it stands beside the whole sign, off the signs,
    // the field and the panels, and where the shop offers too much around it, over the least of that;
    // its words wrap narrower where it finds no room there, as in a corner between barrels and beds.
    const Kavo::Rect sign(meant->mX - corner.x(), meant->mY - corner.y(), meant->mWidth, meant->mHeight);
    const int width = tip_text_size().width();
    // The smallest covered area found so far, with the wrap width that gave it.
    std::optional<std::pair<int64_t, int>> least;
    // With the default text width of 300 the tries are 300, 200 and 150. The first that covers
    // nothing on offer wins at once. If they cover 400, 400 and 250, least ends as 250 at width
    // 150; on a tie the wider wrap stays, because the comparison is strict.
    for (const int narrower : {width, width * 2 / 3, width / 2}) {
        wrap_tip(balloon, narrower);
        place_balloon(balloon, anchor.x(), anchor.y(), balloon_gap);
        const std::optional<int64_t> covered = move_balloon_within(balloon, sign, blocks, on_offer, sign_tip_reach);
        if (covered && *covered == 0)
            return;
        if (covered && (!least || *covered < least->first))
            least = std::pair{*covered, narrower};
    }
    // The loop leaves the balloon wrapped at the last width tried, so the best width is laid out
    // and placed anew before the move is repeated.
    wrap_tip(balloon, least ? least->second : width);
    place_balloon(balloon, anchor.x(), anchor.y(), balloon_gap);
    // Tests whether a place was found, not how much it covers: an optional holding zero also
    // counts as true.
    if (least && move_balloon_within(balloon, sign, blocks, on_offer, sign_tip_reach))
        return;
    // Reached when no width found room within sign_tip_reach. The goods on offer become plain
    // obstacles and the reach limit no longer applies.
    blocks.insert(blocks.end(), on_offer.begin(), on_offer.end());
    move_balloon_off(balloon, sign, blocks, BalloonSearch::nearest);
}

// Appends to blocks, which may already hold other areas, and overwrites signs_now_ on the way. A
// caller that needs the shown signs has to collect them after this call.
void ShopControl::add_offered_areas(std::vector<Kavo::Rect>& blocks) {
    // The well on offer as well as a bought one.
    const std::vector<Kavo::Rect> well = well_areas(*farm_);
    blocks.insert(blocks.end(), well.begin(), well.end());
    offered_figure_areas(signs_now_);
    blocks.insert(blocks.end(), signs_now_.begin(), signs_now_.end());
}

void ShopControl::shown_sign_areas(std::vector<Kavo::Rect>& areas) {
    areas.clear();
    // Signs are recognised by type among the panel's child widgets, so any visible ControlsHolder
    // child counts as one. The result follows child order, and update's comparison sees a changed
    // order as a change too.
    for (Kavo::Widget* widget : impl()->mWidgets)
        if (auto* sign = dynamic_cast<ControlsHolder*>(vexlo::Control::owner_of(widget)); sign != nullptr && sign->is_visible())
            areas.push_back(control_area(*sign));
}

void ShopControl::offered_figure_areas(std::vector<Kavo::Rect>& areas) const {
    areas.clear();
    for (const std::shared_ptr<ShopItem>& item : items_)
        if (const auto* power_up = dynamic_cast<const PowerUpShopItem*>(item.get())) {
            // A bought one is among the farm's own pictures.
            const std::shared_ptr<vexlo::AnimationSpot>& figure = power_up->picture_animation();
            if (figure && power_up->power_up() != nullptr && power_up->power_up()->level() == 0)
                areas.emplace_back(figure->position().x(), figure->position().y(), figure->dimensions().width(),
                                   figure->dimensions().height());
        } else if (const auto* storage = dynamic_cast<const StorageShopItem*>(item.get())) {
            // A storage entry without a next picture adds nothing.
            if (const ChangeCapacityObject* next = storage->next_picture())
                areas.emplace_back(next->position().x(), next->position().y(), next->size().width(),
                                   next->size().height());
        }
}

void ShopControl::build_first_vegetation_balloon() {
    first_vegetation_balloon_.reset();
    math::Point2<int> ridge;
    // Needs a ridges entry, a first plant not yet bought and a selected bed, whose position the
    // last call writes into ridge. Without them the old balloon stays gone, since it was reset
    // above.
    if (!ridges_item_ || farm_->game()->has_mark("first_vegetation") || !ridges_item_->selected_ridge_position(ridge))
        return;
    first_vegetation_balloon_ = make_hint_balloon("root/tutorial/@first_vegetation", ridge, false);
    // make_hint_balloon has already placed the tip by the general rules; this places it again
    // round the planting area, as update does on later steps.
    place_first_vegetation_balloon(ridge);
}

// Both first_vegetation_balloon_ and ridges_item_ must be set, since they are used without a
// check; the callers make sure of it.
void ShopControl::place_first_vegetation_balloon(const math::Point2<int>& ridge) {
    vexlo::Tooltip& balloon = *first_vegetation_balloon_;
    place_balloon(balloon, ridge.x(), ridge.y(), balloon_gap);
    // Beside the beds and the plant button it asks the player to click, not over them, and clear of
    // the status panel and the day clock, which are placed on the window.
    const math::Point2<int> corner = absolute_position();
    const auto on_panel = [&corner](const Kavo::Rect& area) {
        return Kavo::Rect(area.mX - corner.x(), area.mY - corner.y(), area.mWidth, area.mHeight);
    };
    // The plants already on the farm (on harder levels it starts with some) stay in sight too, also
    // those between the empty beds, inside the area the balloon points at.
    // So do what the player clicks on the field and what the shop offers there.
    std::vector<Kavo::Rect> blocks = plant_areas(*farm_);
    const std::vector<Kavo::Rect> objects = clickable_object_areas(*farm_);
    blocks.insert(blocks.end(), objects.begin(), objects.end());
    add_offered_areas(blocks);
    // Shifts what has been gathered so far. The two panel areas are added after this loop because
    // they are shifted on their own; added earlier, they would be shifted twice.
    for (Kavo::Rect& block : blocks)
        block = on_panel(block);
    blocks.push_back(on_panel(status_panel_area()));
    blocks.push_back(on_panel(day_clock_area()));
    move_balloon_off(balloon, ridges_item_->planting_area(), blocks);
}

void ShopControl::build_sell_products_balloon() {
    sell_products_balloon_.reset();
    Game& game = *farm_->game();
    const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr;
    const std::shared_ptr<Farm> farm = game.current_farm();
    // Shown only with tutorials on, a user present, something in the current farm's product
    // storage and the hint not yet recorded for that user.
    if (!game.tutorials().is_enabled() || !user || !farm || !(farm->product_storage().picture_fill(0) > 0) ||
        user->has_shown_hint("sell_prod"))
        return;
    sell_products_balloon_ = make_hint_balloon("root/tutorial/@sell_prod", tutorial_anchor("sell_prod"), true);
}

void ShopControl::build_buy_water_balloon() {
    buy_water_balloon_.reset();
    Game& game = *farm_->game();
    const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr;
    // Waits until "can_buy_water" has been recorded for the user and ends with "buy_water", which
    // show_item_popup records when the water control opens.
    if (!game.tutorials().is_enabled() || !user || !user->has_shown_hint("can_buy_water") ||
        user->has_shown_hint("buy_water"))
        return;
    buy_water_balloon_ = make_hint_balloon("root/tutorial/@buy_water", tutorial_anchor("buy_water"), false);
}

void ShopControl::update(float dt) {
    for (const auto& item : items_)
        if (item->update(dt))
            mark_dirty();
    controllers_.update(dt);
    // A sign that moved (a planted bed hands its Buy sign on to the next) may now lie under a tip:
    // the shop's tips are placed again whenever the signs shown change.
    if (sell_products_balloon_ || buy_water_balloon_) {
        shown_sign_areas(signs_now_);
        if (signs_now_ != signs_at_placing_) {
            // Stored before the placing, because place_hint_balloon reuses signs_now_ and would
            // change the list being remembered.
            signs_at_placing_ = signs_now_;
            if (sell_products_balloon_)
                place_hint_balloon(*sell_products_balloon_, tutorial_anchor("sell_prod"));
            if (buy_water_balloon_)
                place_hint_balloon(*buy_water_balloon_, tutorial_anchor("buy_water"));
            mark_dirty();
        }
    }
    if (ridges_item_) {
        math::Point2<int> ridge;
        // A missing balloon is tried again on each step while the ridges entry has no popup open.
        // This is how it returns after drop_first_vegetation_hint.
        if (!first_vegetation_balloon_) {
            if (!ridges_item_->has_open_popup())
                build_first_vegetation_balloon();
        } else if (ridges_item_->selected_ridge_position(ridge)) {
            // The balloon follows the selected ridge.
            place_first_vegetation_balloon(ridge);
        }
        // A balloon flipped sideways that runs past the right edge is built anew, starting
        // unflipped: at x = 620 and 200 wide it would end at 820, beyond 800.
        if (first_vegetation_balloon_ && first_vegetation_balloon_->is_flipped_horizontally() &&
            first_vegetation_balloon_->position().x() + first_vegetation_balloon_->dimensions().width() > screen_width)
            build_first_vegetation_balloon();
    }
    // Each time the timer runs out with toggles left, visibility changes and the timer restarts.
    // Once blink_count_ is 0 the timer is not restarted, so the blinking stops.
    if (blink_timer_ > 0 && first_vegetation_balloon_) {
        blink_timer_ -= dt;
        if (blink_timer_ <= 0) {
            if (blink_count_ > 0) {
                blink_timer_ = blink_time_;
                first_vegetation_balloon_->set_visible(!first_vegetation_balloon_->is_visible());
            }
            --blink_count_;
        }
    }
    farm_->marks_obstacle().update_marks(dt);
}

void ShopControl::drop_first_vegetation_hint() { first_vegetation_balloon_.reset(); }

void ShopControl::show_first_vegetation_hint() {
    // Without a balloon there is nothing to blink, and once the first plant is bought the hint has
    // no more use.
    if (first_vegetation_bought() || !first_vegetation_balloon_)
        return;
    // Blinking starts from hidden, so the default count of 5 toggles ends with the balloon
    // visible; an even count would leave it hidden.
    first_vegetation_balloon_->hide();
    blink_holder_ = std::make_unique<vexlo::VexloPropertyHolder>("root/tutorial/first_vegetation", false);
    blink_time_ = blink_holder_->float_value("blink_time", 0.1f, properties::make_float_updater(blink_time_));
    blink_count_ = blink_holder_->int_value("blink_count", 5, properties::make_int_updater(blink_count_));
    // Set after blink_time_ has been read, since the timer starts from that value.
    blink_timer_ = blink_time_;
}

bool ShopControl::first_vegetation_bought() const { return farm_->game()->has_mark("first_vegetation"); }

ShopItem* ShopControl::item_at(const math::Point2<int>& point) const {
    for (const auto& item : items_)
        if (item->hit_test(point))
            return item.get();
    return nullptr;
}

// Does nothing when the game has no session or the session has no app.
void ShopControl::set_cursor(int kind) const {
    GameSession* session = farm_->game()->session();
    if (App* app = session ? session->app() : nullptr)
        app->cursor_manager().set_cursor(kind);
}

vexlo::AcceptResult ShopControl::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::PositionEvent*>(&event) ||
                               dynamic_cast<const vexlo::SelectPressEvent*>(&event));
}

// Returns false on every path, even when a press opened a popup. Events that already have a taker
// are ignored, so the entries do not react to them.
vexlo::ProcessResult ShopControl::process_event(const vexlo::events::Event& event) {
    if (event.taker())
        return vexlo::ProcessResult(false);
    const auto* cursor = dynamic_cast<const vexlo::CursorEvent*>(&event);
    if (!cursor)
        return vexlo::ProcessResult(false);
    // The entries live in the panel's coordinates.
    const math::Point2<int> corner = absolute_position();
    const math::Point2<int> p(cursor->position().x() - corner.x(), cursor->position().y() - corner.y());
    if (dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        ShopItem* item = item_at(p);
        // The old entry is left before the new one is entered, so at most one is selected. Moving
        // onto empty ground ends here with the normal cursor.
        if (hovered_ && hovered_ != item) {
            set_cursor(cursor_normal);
            hovered_->deselect();
            hovered_ = nullptr;
            mark_dirty();
        }
        if (item && item != hovered_) {
            item->select();
            hovered_ = item;
            mark_dirty();
        }
        if (hovered_) {
            hovered_->on_pointer_move(p);
            // The cursor kind is asked for after on_pointer_move, so an entry that chooses it by
            // pointer position answers for the current point.
            if (hovered_->hit_test(p))
                set_cursor(hovered_->cursor_kind());
        }
    } else if (dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        set_cursor(cursor_normal);
        if (ShopItem* item = item_at(p))
            show_item_popup(*item, p);
    }
    return vexlo::ProcessResult(false);
}

// Finds the list's pointer by address, so the caller shares ownership. For an entry outside the
// list the result holds the address but owns nothing, and is valid only as long as that entry
// lives.
std::shared_ptr<ShopItem> ShopControl::shared_item(ShopItem& item) const {
    for (const auto& listed : items_)
        if (listed.get() == &item)
            return listed;
    // Not one of the panel's entries: its owner keeps it.
    return std::shared_ptr<ShopItem>(std::shared_ptr<ShopItem>(), &item);
}

void ShopControl::show_item_popup(ShopItem& item, const math::Point2<int>& point) {
    // click() comes first and may handle the press itself; nothing_to_buy() is asked only when it
    // did not.
    if (item.click(*this) || item.nothing_to_buy())
        return;
    std::shared_ptr<vexlo::Control> content;
    if (std::shared_ptr<vexlo::Control> own = item.click_control()) {
        // Opening the water control is what counts as having seen the hint, whether or not water
        // is then bought.
        if (dynamic_cast<BuyWaterControl*>(own.get())) {
            Game& game = *farm_->game();
            if (const std::shared_ptr<User> user = game.session() ? game.session()->user() : nullptr)
                user->add_shown_hint("buy_water");
            buy_water_balloon_.reset();
        }
        if (auto* closing = dynamic_cast<ShopItemOnClickControl*>(own.get()))
            closing->set_close_handler([this] { cancel_popup(); });
        content = std::move(own);
    } else if (Kavo::Image* picture = item.picture()) {
        const int price = item.price();
        auto dialog =
            std::make_shared<BuyShopItemControl>(picture, item.title(),
                                                 vexlo::skin()->text_with("root/shop_screen_farm/buy_item_price/@text",
                                                                          {{L"%price%", price_with_delimiter(price)}}),
                                                 item.description());
        // Decided once, on opening: money equal to the price is enough, and with less the dialog
        // gets no buy handler. Later changes in money do not alter an open dialog.
        if (farm_->game()->money() >= price) {
            // Held by the dialog: a reload of the entries must not take it away under it.
            std::shared_ptr<ShopItem> buying = shared_item(item);
            dialog->set_buy_handler([this, buying] { buy_from_popup(*buying); });
        }
        dialog->set_cancel_handler([this] { cancel_popup(); });
        content = std::move(dialog);
    } else {
        // An entry with neither its own control nor a picture opens nothing.
        return;
    }
    popup_frame_ = std::make_unique<vexlo::Tooltip>(popup_frame_path);
    popup_frame_->set_content(content);
    popup_origin_ = point;
    controllers_.add(grow_popup(*this, *popup_frame_, popup_origin_));
}

void ShopControl::buy_from_popup(ShopItem& item) {
    item.perform();
    cancel_popup();
}

// A frame that has left the panel is not shrunk again. popup_frame_ itself is kept until the next
// popup replaces it or load_items drops it.
void ShopControl::cancel_popup() {
    if (popup_frame_ && popup_frame_->parent() == this)
        controllers_.add(shrink_popup(*popup_frame_, popup_origin_));
}

// Drawn from back to front: the weather lies over the shop picture, the mark over both, then the
// entries in list order, and the controllers' drawing on top.
void ShopControl::on_draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
    if (weather_overlay_)
        g.DrawImage(weather_overlay_, 0, 0);
    MarksObstacleObject& marks = farm_->marks_obstacle();
    if (Kavo::Image* mark = marks.image())
        g.DrawImage(mark, marks.position().x(), marks.position().y());
    for (const auto& item : items_)
        item->draw(g);
    controllers_.draw(g);
}

} // namespace tarvo::verdel
