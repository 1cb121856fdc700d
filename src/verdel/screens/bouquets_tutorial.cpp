// The bouquet tutorial of the first location and the balloons of the
// bouquets screen.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/progress/user.h"
#include "verdel/screens/bouquets_screen.h"
#include "verdel/screens/place_balloon.h"
#include "verdel/screens/tutorial_balloon.h"

namespace tarvo::verdel {

namespace {

const std::string bouquets_tutorial_page = "bouquets";
// The same word as the page name, but kept among the player's shown hints, where it marks the
// tutorial as finished.
const std::string tutorial_over = "bouquets";
const std::string full_bouquet = "full_bouquet";
const std::string sell_shown = "bouquet_sell_showed";
const std::string level_lesson = "auto_fill_bouquet";
// The flower every step of the tutorial asks for, and how many the basket gets.
const std::string tutorial_product = "p_romashka_1";
constexpr int starter_flowers = 4;
// The tutorial ends once this many slots of the first order are filled (fewer when it is shorter).
constexpr int tutorial_slots = 3;
// How long the player may go without a press before the way back is pointed out.
constexpr float back_balloon_seconds = 10.0f;
constexpr int balloon_gap = 20;

// Serves both for flowers in the basket and for those an order asks for. A flower of another
// class, or one without a product, does not count.
bool is_tutorial_flower(const BouquetItem& flower) {
    const auto* made = dynamic_cast<const ProductBouquetItem*>(&flower);
    return made && made->product() && made->product()->name() == tutorial_product;
}

} // namespace

void BouquetsScreen::set_up_tutorial() {
    User& user = player();
    // Elsewhere, or with tutorials off, both hints count as seen: the guided steps do not start,
    // and a completed order is handed in at once instead of waiting for its tip.
    if (game().current_place().location != "location_1" || !game().tutorials().is_enabled()) {
        user.add_shown_hint(tutorial_over);
        user.add_shown_hint(full_bouquet);
    }
    if (user.has_shown_hint(tutorial_over))
        return;
    int owned = 0;
    if (const InventoryCategory* products = game().inventory_for(Product()).find_category("product")) {
        const auto found = products->items_by_name().find(tutorial_product);
        if (found != products->items_by_name().end())
            owned = int(found->second.size());
    }
    // Only the shortfall is added: a player who owns one such flower gets three more, and one who
    // owns four or more gets none.
    for (int i = owned; i < starter_flowers; ++i) {
        auto product = std::make_shared<Product>();
        product->set_name(tutorial_product);
        game().add_item(product);
    }
}

// These lessons are only queued here; on_calculate() shows what is pending for the page once this
// screen is on top.
void BouquetsScreen::queue_tutorial_hints() {
    for (const char* hint : {"bouquets_1", "bouquets_2", "bouquets_3", "bouquets_4"})
        game().tutorials().queue_hint(bouquets_tutorial_page, hint);
}

void BouquetsScreen::queue_level_lesson() {
    // The shop's level tells of flowers put in bouquets: it comes once the first bouquet was handed in.
    if (!hint_shown(level_lesson))
        game().tutorials().queue_hint(bouquets_tutorial_page, level_lesson);
}

// Each call that gets past the checks moves the slot on by at least one, from -1 to 0 at the
// start. Call it once when the screen is built and then once for each flower dropped on a target,
// or a slot would be passed over.
void BouquetsScreen::update_tutorial() {
    if (hint_shown(tutorial_over) || farm().bouquet_count() == 0)
        return;
    const BouquetOrder& first = farm().bouquet(0);
    for (int i = 0; i < first.flower_count(); ++i) {
        // The guided steps know a single kind of flower, so an empty slot that asks for another
        // kind cannot be part of them.
        if (!first.slot(i) && !is_tutorial_flower(first.flower(i))) {
            abandon_tutorial();
            return;
        }
    }
    sell_panel_->disable();
    tutorial_order_ = 0;
    // Slots past the order's last count as empty.
    do
        ++tutorial_slot_;
    while (tutorial_slot_ < first.flower_count() && first.slot(tutorial_slot_));
    // A first order of fewer slots ends the tutorial sooner, so the panel does not stay off.
    if (tutorial_slot_ >= std::min(tutorial_slots, first.flower_count())) {
        end_tutorial();
        return;
    }
    // The preferred flower is also what the take balloon points at; it is null when the basket has
    // no such flower left.
    bouquet_items_->set_preferred(tutorial_flower());
}

// The -1 values lift the limit on_move() puts on orders and slots. Marking the hint matters for
// the balloon too: without it on_calculate() would see the balloon gone and make a new one.
void BouquetsScreen::end_tutorial() {
    player().add_shown_hint(tutorial_over);
    tutorial_order_ = -1;
    tutorial_slot_ = -1;
    bouquet_items_->set_preferred(nullptr);
    sell_panel_->set_enabled(true);
    drag_balloon_.reset();
}

// Marks the sell balloon and the full bouquet tip as seen along with the tutorial, so neither
// appears later, and completed orders no longer wait.
void BouquetsScreen::abandon_tutorial() {
    for (const std::string* hint : {&tutorial_over, &sell_shown, &full_bouquet})
        player().add_shown_hint(*hint);
    drag_balloon_.reset();
}

// The pointer is borrowed from the basket, which goes on owning the flower.
const BouquetItem* BouquetsScreen::tutorial_flower() const {
    for (const BouquetItems::FlowerPtr& flower : bouquet_items_->flowers())
        if (is_tutorial_flower(*flower))
            return flower.get();
    return nullptr;
}

std::shared_ptr<vexlo::Tooltip> BouquetsScreen::show_balloon(const std::string& hint, const math::Point2<int>& point,
                                                             bool flipped) {
    std::shared_ptr<vexlo::Tooltip> balloon = make_tutorial_balloon(hint, flipped);
    place_balloon(*balloon, point.x(), point.y(), balloon_gap);
    control().add_child(*balloon);
    return balloon;
}

std::vector<Kavo::Rect> BouquetsScreen::balloon_free_areas() {
    std::vector<Kavo::Rect> areas;
    const auto flower = [&](const math::Point2<int>& centre, int radius) {
        // A square around the centre, the middle pixel included: centre 50 and radius 10 give a
        // start of 40 and a side of 21, so 40 to 60.
        areas.emplace_back(centre.x() - radius, centre.y() - radius, 2 * radius + 1, 2 * radius + 1);
    };
    for (const BouquetItems::FlowerPtr& loose : bouquet_items_->flowers())
        if (loose != bouquet_items_->held())
            flower(loose->offset(), loose->radius());
    // A lesson can come before the first draw, and the prices have to be among the areas even
    // then.
    make_price_labels();
    for (int o = 0; o < farm().bouquet_count(); ++o) {
        const BouquetOrder& order = farm().bouquet(o);
        for (int i = 0; i < order.flower_count(); ++i)
            flower(order.item_position(i), order.flower(i).radius());
        if (const vexlo::StringSpot* label = price_label(order))
            areas.emplace_back(label->position().x(), label->position().y(), label->dimensions().width(),
                               label->dimensions().height());
    }
    for (const std::shared_ptr<SellProductsControl::Slot>& slot : sell_panel_->slots())
        if (!slot->items().empty())
            areas.push_back(control_area(*slot));
    // The basket's caption, which the basket lesson points at, stays readable under the others.
    const vexlo::TextSpot& basket_caption = own_basket_caption_.spot();
    areas.emplace_back(basket_caption.position().x(), basket_caption.position().y(),
                       basket_caption.dimensions().width(), basket_caption.dimensions().height());
    for (const vexlo::Control* shown : std::initializer_list<const vexlo::Control*>{
             &exit_button_, &next_button_, &prev_button_, &auto_bouquet_control_})
        if (shown->is_visible())
            areas.push_back(control_area(*shown));
    return areas;
}

void BouquetsScreen::show_drag_balloon(bool dragging) {
    if (hint_shown(tutorial_over))
        return;
    drag_balloon_.reset();
    // Stays empty when there is no slot or preferred flower to point at; the balloon is then
    // placed from 0, 0 and not moved off anything.
    std::optional<math::Point2<int>> point;
    int flower_radius = 0;
    if (dragging) {
        const Farm& field = farm();
        // As unsigned, -1 turns into a huge number, so one comparison rejects both the unset order
        // and one past the end. The slot is checked the same way.
        if (unsigned(tutorial_order_) < unsigned(field.bouquet_count())) {
            const BouquetOrder& order = farm().bouquet(tutorial_order_);
            if (unsigned(tutorial_slot_) < unsigned(order.flower_count()))
                point = order.item_position(tutorial_slot_);
        }
        // While dragging, the radius of the flower in hand lifts the balloon above the target
        // slot.
        if (const BouquetItems::FlowerPtr& held = bouquet_items_->held())
            flower_radius = held->radius();
    } else if (const BouquetItem* preferred = bouquet_items_->preferred()) {
        point = preferred->offset();
        flower_radius = preferred->radius();
    }
    drag_balloon_ = make_tutorial_balloon(dragging ? "bouquet_drag_to_target" : "bouquet_take_flower");
    // The balloon stands on the top of the flower, so the flower stays in sight; where it would hide
    // another flower, a price, the kinds on sale, a button or the status panel, it moves to the free
    // place nearest the flower. A basket flower lying half over this one is another flower all the same.
    const math::Point2<int> at = point.value_or(math::Point2<int>(0, 0));
    // For a centre at y 100 and a radius of 15 the balloon points at y 85, the flower's upper
    // edge.
    place_balloon(*drag_balloon_, at.x(), at.y() - flower_radius, balloon_gap);
    if (point) {
        const Kavo::Rect flower(at.x() - flower_radius, at.y() - flower_radius, 2 * flower_radius + 1,
                                2 * flower_radius + 1);
        std::vector<Kavo::Rect> blocks = balloon_free_areas();
        // The flower pointed at must not block its own balloon. The match is by equal rectangles,
        // so the square above has to be built just as balloon_free_areas() builds it.
        std::erase(blocks, flower);
        blocks.push_back(status_panel_area());
        move_balloon_off(*drag_balloon_, flower, blocks, BalloonSearch::nearest);
    }
    control().add_child(*drag_balloon_);
}

void BouquetsScreen::update_sell_balloon() {
    if (hint_shown(sell_shown) || !hint_shown(full_bouquet))
        return;
    // Marked before the tutorials are asked for, so this runs once even when they are off, and the
    // back balloon may follow.
    player().add_shown_hint(sell_shown);
    if (!game().tutorials().is_enabled())
        return;
    // Its tail points up and right, at the panel's first Sell button.
    sell_balloon_ = make_tutorial_balloon("bouquet_show_sell_button", true);
    sell_balloon_->flip_vertically();
    control().add_child(*sell_balloon_);
    sell_balloon_place_ = std::make_unique<vexlo::VexloPropertyHolder>("root/tutorial/bouquet_screen", false);
    sell_balloon_place_->point_value("sell_flower_tt_pos", {0, 0},
                                     properties::make_point_callback_updater(
                                         [this](const math::Point2<int>& point) { place_sell_balloon(point); }));
}

void BouquetsScreen::place_sell_balloon(const math::Point2<int>& point) {
    // The point is kept so that a change in the inventory can place the balloon again without a
    // new value from the data.
    sell_balloon_point_ = point;
    place_sell_balloon();
}

void BouquetsScreen::place_sell_balloon() {
    if (!sell_balloon_)
        return;
    int top = sell_balloon_point_.y();
    std::optional<Kavo::Rect> on_sale;
    for (const std::shared_ptr<SellProductsControl::Slot>& slot : sell_panel_->slots())
        if (!slot->items().empty()) {
            const Kavo::Rect area = control_area(*slot);
            // The balloon starts below the lowest filled slot: with the data's point at y 300, a
            // slot at 250 of height 80 moves it to 331.
            top = std::max(top, area.mY + area.mHeight + 1);
            on_sale = on_sale ? on_sale->Union(area) : area;
        }
    const int window_height = Kavo::gKavoApp ? Kavo::gKavoApp->mHeight : top;
    // Keeps the lower edge inside the window: a balloon 120 high in a window of 600 starts at 480
    // at the lowest.
    top = std::min(top, window_height - sell_balloon_->dimensions().height());
    place_balloon(*sell_balloon_, sell_balloon_point_.x(), top, balloon_gap);
    // The basket reaches under the panel's left edge.
    const Kavo::Rect pointed = on_sale ? *on_sale : Kavo::Rect(sell_balloon_point_.x(), sell_balloon_point_.y(), 1, 1);
    move_balloon_off_keeping_in_sight(*sell_balloon_, pointed, {status_panel_area()}, balloon_free_areas(),
                                      BalloonSearch::nearest);
}

void BouquetsScreen::update_back_balloon() {
    if (back_balloon_ || !hint_shown(sell_shown))
        return;
    // With steps of 0.02 s the balloon comes after about 500 of them. A press that reaches the
    // input handler sets the count back to zero.
    back_balloon_timer_ += step_seconds_;
    if (back_balloon_timer_ < back_balloon_seconds)
        return;
    back_balloon_timer_ = 0;
    const math::Point2<int> at = exit_button_.position();
    // Points at the middle of the button's upper edge: a button at x 700 and 80 wide gives 740.
    back_balloon_ = show_balloon("bouquet_show_back", {at.x() + exit_button_.dimensions().width() / 2, at.y()});
}

} // namespace tarvo::verdel
