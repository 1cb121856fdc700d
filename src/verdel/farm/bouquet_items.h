#pragma once
// The basket of loose flowers and the dragging of one visit of the bouquets
// screen. Points are in the screen control's coordinates. The screen passes
// a press to `pick_at`, each move to `drag_to` (then, while a flower is held,
// the nearest matching place to `set_anchor` and, nearer than 30 pixels,
// `hover_slot`), and a release or a move outside to `drop`.
#include <list>
#include <memory>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"

namespace Kavo {
class Graphics;
}

namespace tarvo::verdel {

class BouquetItem;
class BouquetOrder;
class Game;
class Product;

class BouquetItems {
public:
    using FlowerPtr = std::shared_ptr<BouquetItem>;

    // A held flower leaves a place it sits on, and is seated, within this distance.
    static constexpr int seat_distance = 30;
    static constexpr float carried_scale = 1.25f;

    explicit BouquetItems(Game* game);

    // Into the basket: a flower without a place gets a free one on top,
    // one with a place goes under the others.
    void add(const FlowerPtr& flower);
    void remove(const BouquetItem* flower);
    // The first loose flower of that product, from the top.
    void remove_product(const Product* product);

    // Takes hold of a given loose flower.
    bool pick(const FlowerPtr& flower);
    // Takes hold of the flower under the point: a loose one first, else one
    // sitting on an order's place.
    bool pick_at(const math::Point2<int>& point);
    void drag_to(const math::Point2<int>& point);
    void set_anchor(const BouquetItem* requested, const math::Point2<int>& place);
    // Seats the held flower on a place of an order; nothing when none is held.
    void hover_slot(BouquetOrder& order, int index);
    // Lets the held flower go: onto its seat, into the basket where it is,
    // or back where it came from. Gives the order this completed, or none.
    BouquetOrder* drop();

    const FlowerPtr& held() const { return held_; }
    bool has_target_slot() const { return target_order_ != nullptr; }
    // While one is set, only loose flowers of its kind can be taken, and no placed one but itself.
    void set_preferred(const BouquetItem* flower) { preferred_ = flower; }
    const BouquetItem* preferred() const { return preferred_; }
    const std::list<FlowerPtr>& flowers() const { return flowers_; }

    // The flowers on the current farm's orders, the loose ones from the
    // bottom up, and the held one last.
    void draw(Kavo::Graphics& g);

private:
    void forget_hold();
    void move_to_front(const FlowerPtr& flower);
    void take_hold_of_loose(const FlowerPtr& flower);
    // Remembers where the held flower was taken; false when none is held.
    bool took_hold();
    bool pick_loose_at(const math::Point2<int>& point);
    void pick_placed_at(const math::Point2<int>& point);
    void put_into_place(BouquetOrder& order, int index, const FlowerPtr& flower);
    // Empties the flower's place, puts it on top of the basket and files its goods back.
    void take_out_of_order(BouquetOrder& order, const FlowerPtr& flower);
    math::Point2<int> free_place() const;
    math::Point2<int> random_basket_point() const;

    Game* game_;
    std::list<FlowerPtr> flowers_;
    math::Point2<int> anchor_;
    const BouquetItem* anchor_flower_ = nullptr;
    // A flower let go with its middle here stays in the basket.
    Kavo::Rect basket_{330, 290, 250, 185};
    // Where a flower is given a free place: the skin's basket area, which keeps a whole flower
    // inside the basket's picture; the basket itself without one.
    Kavo::Rect area_;
    BouquetOrder* target_order_ = nullptr;
    int target_slot_ = 0;
    FlowerPtr held_;
    BouquetOrder* source_order_ = nullptr;
    math::Point2<int> first_position_;
    const BouquetItem* preferred_ = nullptr;
};

} // namespace tarvo::verdel
