// The hands of the bouquets screen: drag and drop of flowers and the
// auto-bouquet flights.
#include <algorithm>
#include <limits>

#include "verdel/controls/item_stat_control.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_items.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/visual_object.h"
#include "verdel/model/game.h"
#include "verdel/progress/user.h"
#include "verdel/screens/bouquets_screen.h"

namespace tarvo::verdel {

namespace {

// Adding a half before the cast drops the fraction gives the nearest pixel for coordinates from
// zero up: 12.4 becomes 12 and 12.6 becomes 13.
math::Point2<int> rounded(float x, float y) { return {int(x + 0.5f), int(y + 0.5f)}; }

// A slot that already holds this very flower still counts as free for it, so a flower can go back
// to the slot it sits on.
bool slot_takes(const BouquetOrder& order, int slot, const BouquetItems::FlowerPtr& flower) {
    const BouquetItems::FlowerPtr placed = order.slot(slot);
    return !placed || placed == flower;
}

} // namespace

BouquetsScreen::InputHandler::InputHandler(BouquetsScreen& screen, BouquetItems& items)
    : screen_(screen), items_(items) {}

vexlo::AcceptResult BouquetsScreen::InputHandler::accepts_event(const vexlo::events::Event& event) {
    return vexlo::AcceptResult(dynamic_cast<const vexlo::SelectPressEvent*>(&event) ||
                               dynamic_cast<const vexlo::SelectReleaseEvent*>(&event) ||
                               dynamic_cast<const vexlo::PositionEvent*>(&event));
}

vexlo::ProcessResult BouquetsScreen::InputHandler::process_event(const vexlo::events::Event& event) {
    const auto* cursor = dynamic_cast<const vexlo::CursorEvent*>(&event);
    // Events that already have a taker are left alone, and while a flight is under way the hand
    // must not move the flower that update() is dragging.
    if (!cursor || event.taker() || !flights_.empty())
        return vexlo::ProcessResult(false);
    const math::Point2<int> point = cursor->position();
    const math::Point2<int> origin = absolute_position();
    // Flowers and slots are measured from this control's corner: a cursor at 110, 70 with the
    // origin at 100, 50 gives 10, 20. contains_point() gets the unconverted point.
    const math::Point2<int> local(point.x() - origin.x(), point.y() - origin.y());
    const bool inside = contains_point(point);
    if (dynamic_cast<const vexlo::PositionEvent*>(&event)) {
        if (inside) {
            on_move(local);
        } else {
            items_.drop();
            screen_.show_drag_balloon(false);
        }
    } else if (dynamic_cast<const vexlo::SelectPressEvent*>(&event)) {
        // A press outside the control counts too: it takes the back balloon away and starts its
        // wait again from zero.
        screen_.back_balloon_timer_ = 0;
        screen_.back_balloon_.reset();
        if (inside) {
            // Picking comes first, so a click fills slots only where there was no flower to pick
            // up.
            if (items_.pick_at(local))
                screen_.show_drag_balloon(true);
            else
                auto_fill(local);
        }
    } else if (inside) {
        on_release(local);
    }
    return vexlo::ProcessResult(false);
}

void BouquetsScreen::InputHandler::on_move(const math::Point2<int>& local) {
    items_.drag_to(local);
    const BouquetItems::FlowerPtr& held = items_.held();
    if (!held)
        return;
    Farm& farm = screen_.farm();
    int best = std::numeric_limits<int>::max();
    BouquetOrder* best_order = nullptr;
    int best_slot = 0;
    // While the tutorial runs only its order and slot count.
    for (int o = 0; o < farm.bouquet_count(); ++o) {
        if (screen_.tutorial_order_ != -1 && o != screen_.tutorial_order_)
            continue;
        BouquetOrder& order = farm.bouquet(o);
        for (int j = 0; j < order.flower_count(); ++j) {
            if (screen_.tutorial_slot_ != -1 && j != screen_.tutorial_slot_)
                continue;
            const int d = point_distance(order.item_position(j), local);
            // The strict comparison keeps the earlier slot when two are equally near.
            if (d < best && held->is_same_kind(order.flower(j)) && slot_takes(order, j, held)) {
                best = d;
                best_order = &order;
                best_slot = j;
            }
        }
    }
    if (!best_order)
        return;
    // The anchor is set at whatever distance the best slot lies, but the flower is seated only
    // below snap_distance: 29 pixels seats it, 30 does not.
    items_.set_anchor(&best_order->flower(best_slot), best_order->item_position(best_slot));
    if (best < snap_distance && !items_.has_target_slot())
        items_.hover_slot(*best_order, best_slot);
}

void BouquetsScreen::InputHandler::on_release(const math::Point2<int>&) {
    // Asked before drop(), so that it tells of the drag as it was at the moment of release.
    const bool had_target = items_.has_target_slot();
    if (BouquetOrder* completed = items_.drop()) {
        // The first completed bouquet waits for its hint, then is handed in.
        if (!screen_.hint_shown("full_bouquet")) {
            screen_.game().tutorials().queue_hint("bouquets", "full_bouquet");
            // on_show() hands the order in and clears this pointer when the screen is next shown.
            screen_.pending_order_ = completed;
        } else {
            screen_.submit_order(*completed);
        }
    }
    // The tutorial moves on before the balloon is rebuilt, because show_drag_balloon(false) points
    // at the preferred flower that update_tutorial() sets.
    if (had_target)
        screen_.update_tutorial();
    screen_.show_drag_balloon(false);
}

int BouquetsScreen::InputHandler::auto_bouquet_level() const { return screen_.farm().auto_bouquet_level().level(); }

bool BouquetsScreen::InputHandler::auto_fill(const math::Point2<int>& point) {
    const int level = auto_bouquet_level();
    if (level <= 0)
        return false;
    Farm& farm = screen_.farm();
    for (int o = 0; o < farm.bouquet_count(); ++o) {
        BouquetOrder& order = farm.bouquet(o);
        for (int j = 0; j < order.flower_count(); ++j) {
            // The first slot nearer than fill_distance decides the click at levels 1 and 2; later
            // slots are then not looked at.
            if (point_distance(order.item_position(j), point) >= fill_distance)
                continue;
            const bool empty = !order.slot(j);
            if (level == 1)
                return empty && fill_slot(order, j);
            // A filled slot works as a click target here as well: the order's other empty slots
            // are then tried from the first on.
            if (level == 2)
                return (empty && fill_slot(order, j)) || fill_order(order);
        }
    }
    return false;
}

bool BouquetsScreen::InputHandler::fill_slot(BouquetOrder& order, int slot) {
    const BouquetItem& wanted = order.flower(slot);
    for (const BouquetItems::FlowerPtr& flower : items_.flowers()) {
        if (!flower->is_same_kind(wanted))
            continue;
        // The start point is read before the flower is picked, while it still lies at its place in
        // the basket.
        flights_.push_back({flower->offset(), order.item_position(slot), &order, slot, 0.0f});
        // A copy: picking moves the flower within the list being walked.
        const BouquetItems::FlowerPtr taken = flower;
        items_.pick(taken);
        // Leaving at once matters, since the pick has changed the list this loop walks.
        return true;
    }
    return false;
}

// Starts one flight at most and skips slots that no basket flower fits; update() calls it again
// after each landing.
bool BouquetsScreen::InputHandler::fill_order(BouquetOrder& order) {
    for (int i = 0; i < order.flower_count(); ++i)
        if (!order.slot(i) && fill_slot(order, i))
            return true;
    return false;
}

void BouquetsScreen::InputHandler::update(float dt) {
    if (ItemStatControl* panel = screen_.status_panel()) {
        panel->update_quest_button();
        if (panel->menu_requested()) {
            // Cleared before the menu opens, or the next step would open it again.
            panel->clear_menu_request();
            screen_.open_game_menu();
            return;
        }
    }
    if (flights_.empty())
        return;
    FlowerFlight& flight = flights_.front();
    flight.elapsed += dt;
    // Capped at 1 so a long step cannot overshoot: 0.1 s of 0.25 gives 0.4, which puts a flight
    // from x 100 to 200 at 140.
    const float k = std::min(flight.elapsed / flight_seconds, 1.0f);
    const float x = float(flight.from.x()) + float(flight.to.x() - flight.from.x()) * k;
    const float y = float(flight.from.y()) + float(flight.to.y() - flight.from.y()) * k;
    items_.drag_to(rounded(x, y));
    if (k < 1.0f)
        return;
    // The order belongs to the farm, so this reference outlives the flight that pop_front()
    // removes below.
    BouquetOrder& order = *flight.order;
    items_.hover_slot(order, flight.slot);
    BouquetOrder* completed = items_.drop();
    flights_.pop_front();
    if (completed)
        screen_.submit_order(*completed);
    else if (auto_bouquet_level() == 2)
        fill_order(order);
}

} // namespace tarvo::verdel
