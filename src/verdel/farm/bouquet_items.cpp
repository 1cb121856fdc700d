/*
 * Keeps the loose flowers of the basket and carries one held flower between the basket and the
 * places of the farm's orders. pick() or pick_at() sets held_, drag_to() and hover_slot() move it
 * and choose a target place, and drop() settles where it stays. Goods change hands at the drop:
 * taking a flower out of an order gives its product back to the game, and putting it into a place
 * spends it. The front of flowers_ is the top of the pile, searched first and drawn last.
 */
#include "verdel/farm/bouquet_items.h"

#include <algorithm>
#include <string>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/bouquet_item.h"
#include "verdel/farm/bouquet_order.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/visual_object.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

constexpr int no_distance = 999999;
// Distances to loose flowers count up to this when looking for a free place.
constexpr int far_away = 1000;
constexpr int free_place_tries = 20;
const std::string basket_area_path = "root/bouquets_screen/area";

void draw_flower(Kavo::Graphics& g, BouquetItem& flower) {
    const float s = flower.scale();
    const float x = float(flower.offset().x());
    const float y = float(flower.offset().y());
    for (Kavo::Image* picture : {flower.shadow_image(), flower.image()}) {
        if (!picture)
            continue;
        const float width = float(picture->GetWidth());
        const float height = float(picture->GetHeight());
        // The picture is centred on the flower's offset: one 40 wide at scale 1.5 and x 100 is
        // drawn 60 wide from 70. The shadow comes first in the list so that it lies underneath.
        g.DrawImageStretched(picture, static_cast<int>(x - s * width / 2), static_cast<int>(y - s * height / 2),
                             static_cast<int>(width * s + 0.5f), static_cast<int>(height * s + 0.5f));
    }
}

} // namespace

// area_ bounds the random places for new flowers, while drop() tests against basket_. Without a
// usable size in the skin the two are the same.
BouquetItems::BouquetItems(Game* game) : game_(game), area_(basket_) {
    vexlo::Skin* skin = vexlo::skin();
    if (!skin)
        return;
    const math::Dimensions2<int> size = skin->dimensions(basket_area_path);
    if (size.width() > 0 && size.height() > 0) {
        const math::Point2<int> at = skin->position(basket_area_path);
        area_ = {at.x(), at.y(), size.width(), size.height()};
    }
}

void BouquetItems::add(const FlowerPtr& flower) {
    // Removing first keeps a flower from being listed twice, and keeps its old entry out of the
    // search for a free place.
    remove(flower.get());
    // (0, 0) stands for "no place yet": such a flower gets a free place, remembers it and lies on
    // top. Others keep their place and go to the bottom.
    if (flower->offset() == math::Point2<int>(0, 0)) {
        flower->set_position(free_place());
        flower->store_position();
        flowers_.push_front(flower);
    } else {
        flowers_.push_back(flower);
    }
}

void BouquetItems::remove(const BouquetItem* flower) {
    flowers_.remove_if([flower](const FlowerPtr& f) { return f.get() == flower; });
}

void BouquetItems::remove_product(const Product* product) {
    for (auto it = flowers_.begin(); it != flowers_.end(); ++it) {
        const auto* flower = dynamic_cast<const ProductBouquetItem*>(it->get());
        if (flower && flower->product().get() == product) {
            flowers_.erase(it);
            return;
        }
    }
}

// source_order_ is left alone here: a new hold sets it, and drop() clears it.
void BouquetItems::forget_hold() {
    anchor_flower_ = nullptr;
    target_order_ = nullptr;
    held_.reset();
}

// The caller's pointer must not be the list's own entry, since remove() destroys that entry before
// push_front() uses the reference.
void BouquetItems::move_to_front(const FlowerPtr& flower) {
    remove(flower.get());
    flowers_.push_front(flower);
}

void BouquetItems::take_hold_of_loose(const FlowerPtr& flower) {
    held_ = flower;
    move_to_front(flower);
    source_order_ = nullptr;
    flower->set_scale(carried_scale);
}

bool BouquetItems::took_hold() {
    if (!held_)
        return false;
    // drop() returns the flower here when it is let go outside both basket and places.
    first_position_ = held_->offset();
    vexlo::play_sound("data/sounds/flower_get");
    return true;
}

bool BouquetItems::pick(const FlowerPtr& flower) {
    forget_hold();
    if (flower)
        take_hold_of_loose(flower);
    return took_hold();
}

bool BouquetItems::pick_at(const math::Point2<int>& point) {
    forget_hold();
    // Loose flowers are tried first because they are drawn above the placed ones.
    if (!pick_loose_at(point))
        pick_placed_at(point);
    return took_hold();
}

bool BouquetItems::pick_loose_at(const math::Point2<int>& point) {
    int best = no_distance;
    FlowerPtr choice;
    // From the top down; a press well inside a flower takes it at once.
    for (const FlowerPtr& flower : flowers_) {
        const int d = point_distance(point, flower->offset());
        const int radius = flower->radius();
        // An equal distance does not replace the choice, so the upper flower wins a tie. With a
        // radius of 30, a press 14 from the centre settles it at once, while one 20 away still
        // loses to a lower flower at 10.
        if (d > radius || (preferred_ && !flower->is_same_kind(*preferred_)) || d >= best)
            continue;
        choice = flower;
        best = d;
        if (d < radius / 2)
            break;
    }
    if (!choice)
        return false;
    take_hold_of_loose(choice);
    return true;
}

void BouquetItems::pick_placed_at(const math::Point2<int>& point) {
    const std::shared_ptr<Farm> farm = game_ ? game_->current_farm() : nullptr;
    if (!farm)
        return;
    int best = no_distance;
    for (int o = 0; o < farm->bouquet_count(); ++o) {
        BouquetOrder& order = farm->bouquet(o);
        for (int i = 0; i < order.flower_count(); ++i) {
            const FlowerPtr placed = order.slot(i);
            if (!placed)
                continue;
            const math::Point2<int> place = order.item_position(i);
            const int d = point_distance(point, place);
            // A preferred flower must be this very object here, whereas among loose flowers the
            // same kind is enough.
            if (d > placed->radius() || (preferred_ && preferred_ != placed.get()) || d >= best)
                continue;
            // The place keeps holding it until the drop decides where it goes.
            held_ = placed;
            best = d;
            source_order_ = &order;
            anchor_flower_ = &order.flower(i);
            anchor_ = place;
        }
    }
}

void BouquetItems::drag_to(const math::Point2<int>& point) {
    if (!held_)
        return;
    // A seated flower stays on its place while the pointer moves about within seat_distance;
    // beyond that the target is dropped and the flower follows the pointer again.
    if (target_order_ && point_distance(target_order_->item_position(target_slot_), point) > seat_distance)
        target_order_ = nullptr;
    if (!target_order_)
        held_->set_position(point);
    // Carried flowers shrink to their place's size as they near it.
    float scale = carried_scale;
    if (anchor_flower_) {
        // The scale runs evenly from carried_scale at seat_distance down to 1 at the place, so it
        // doesn't jump at the edge; at half the distance it is midway between the two.
        const int d = point_distance(anchor_, held_->offset());
        if (target_order_)
            scale = 1.0f;
        else if (d < seat_distance)
            scale = 1.0f + (carried_scale - 1.0f) * float(d) / float(seat_distance);
    }
    held_->set_scale(scale);
}

void BouquetItems::set_anchor(const BouquetItem* requested, const math::Point2<int>& place) {
    anchor_flower_ = requested;
    anchor_ = place;
}

void BouquetItems::hover_slot(BouquetOrder& order, int index) {
    if (!held_)
        return;
    held_->set_position(order.item_position(index));
    held_->set_scale(1.0f);
    target_order_ = &order;
    target_slot_ = index;
}

BouquetOrder* BouquetItems::drop() {
    BouquetOrder* completed = nullptr;
    if (held_) {
        vexlo::play_sound("data/sounds/flower_put");
        held_->set_scale(1.0f);
        // Without a target, a drop in the basket stores the new place and frees the order's place
        // if the flower came from one. A drop elsewhere moves the flower back, and an order still
        // holds it because its place was not cleared.
        if (!target_order_) {
            if (basket_.Contains(held_->offset().x(), held_->offset().y())) {
                held_->store_position();
                if (source_order_)
                    take_out_of_order(*source_order_, held_);
            } else {
                // Back into the basket, or back onto its place.
                held_->set_position(first_position_);
            }
        } else {
            // Taking out has to come before putting in. The other way round, a flower dropped on
            // its own place would be found there already and then be taken off it.
            if (source_order_)
                take_out_of_order(*source_order_, held_);
            put_into_place(*target_order_, target_slot_, held_);
            if (target_order_->is_complete())
                completed = target_order_;
            remove(held_.get());
        }
        held_.reset();
    }
    target_order_ = nullptr;
    source_order_ = nullptr;
    return completed;
}

void BouquetItems::put_into_place(BouquetOrder& order, int index, const FlowerPtr& flower) {
    if (order.slot(index) == flower)
        return;
    // The product leaves the inventory while its flower sits on the place.
    flower->spend_if_any();
    // The flower is marked spent before the game removes spent items; the place's shared pointer
    // keeps the flower, and with it the product, for a later give_back().
    order.set_slot(flower, index);
    remove(flower.get());
    if (game_)
        game_->remove_spent_items();
}

// Looks for this very flower, not its kind, and stops at the first place holding it. It becomes a
// loose flower on top, and its product returns to the inventory.
void BouquetItems::take_out_of_order(BouquetOrder& order, const FlowerPtr& flower) {
    for (int i = 0; i < order.flower_count(); ++i) {
        if (order.slot(i) != flower)
            continue;
        move_to_front(flower);
        order.clear_slot(i);
        if (game_)
            flower->give_back(*game_);
        return;
    }
}

math::Point2<int> BouquetItems::random_basket_point() const {
    const float y = properties::random_fraction() * float(area_.mHeight) + float(area_.mY);
    const float x = properties::random_fraction() * float(area_.mWidth) + float(area_.mX);
    // Adding 0.5 rounds to the nearest pixel: a fraction of 0.25 in an area 200 wide from 100
    // gives 150.
    return {static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)};
}

math::Point2<int> BouquetItems::free_place() const {
    // Of a few random points, the one farthest from its nearest loose flower.
    math::Point2<int> best = random_basket_point();
    int best_distance = 0;
    for (int i = 0; i < free_place_tries; ++i) {
        const math::Point2<int> p = random_basket_point();
        // With no loose flowers this stays at far_away, so the first try wins and later ones can't
        // beat it. The point drawn before the loop remains if each try falls exactly on a flower.
        int nearest = far_away;
        for (const FlowerPtr& flower : flowers_)
            nearest = std::min(nearest, point_distance(p, flower->offset()));
        if (nearest > best_distance) {
            best = p;
            best_distance = nearest;
        }
    }
    return best;
}

void BouquetItems::draw(Kavo::Graphics& g) {
    // Placed flowers are drawn first, then loose ones from bottom to top, and the held one above
    // all. It is skipped in both earlier passes because its place or the list still contains it
    // while it is carried.
    if (const std::shared_ptr<Farm> farm = game_ ? game_->current_farm() : nullptr) {
        for (int o = 0; o < farm->bouquet_count(); ++o) {
            const BouquetOrder& order = farm->bouquet(o);
            for (const FlowerPtr& placed : order.slots())
                if (placed && placed != held_)
                    draw_flower(g, *placed);
        }
    }
    for (auto it = flowers_.rbegin(); it != flowers_.rend(); ++it)
        if (*it != held_)
            draw_flower(g, **it);
    if (held_)
        draw_flower(g, *held_);
}

} // namespace tarvo::verdel
