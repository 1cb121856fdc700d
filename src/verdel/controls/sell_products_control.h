#pragma once
// The panel at which the player sells the farm's products: one slot per
// product name, sorted by the products' sort index, nine names to a page,
// each slot with the picture, the count, the price of one and the sell and
// sell-all buttons. The owner carries the page buttons: it refreshes the
// panel after a page move and shows its buttons by the page flags, and it
// listens to the product inventory to refresh the panel on every change.
// Layout from the language properties under "root/shop_screen_farm/sell_products".
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_spot.h"
#include "vexlo/properties/rectangle_property_holder.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::verdel {

class Game;
class Product;

class SellProductsControl : public vexlo::Control {
public:
    class Slot;
    using ProductGroup = std::list<std::shared_ptr<Product>>;
    using SoldCallback = std::function<void(const std::shared_ptr<Product>&)>;

    // The page step, whatever the number of slots.
    static constexpr int page_size = 9;

    // `on_sold` (may be empty) hears of every product sold. The slots come
    // from the property "slots_count" and follow its changes.
    SellProductsControl(Game* game, SoldCallback on_sold);
    ~SellProductsControl() override;

    // Fills the slots from the game's products for the current page and
    // recomputes the page flags; without a "product" category only empties them.
    // While the page stays, each kind stays in its slot; a slot a kind sold out
    // of stays empty until a kind new to the page needs it.
    void refresh();
    // Move the page start by a page; neither refreshes.
    void next_page();
    void previous_page();
    bool has_previous_page() const { return has_previous_page_; }
    bool has_next_page() const { return has_next_page_; }
    int page_start() const { return page_start_; }

    Game* game() const { return game_; }
    const SoldCallback& on_sold() const { return on_sold_; }
    const std::vector<std::shared_ptr<Slot>>& slots() const { return slots_; }

    // Releases the slots kept alive since the last refresh.
    void on_draw(Kavo::Graphics& g) override;

private:
    // Replaces the slots by `count` new, empty ones.
    void rebuild_slots(int count);

    Game* game_;
    SoldCallback on_sold_;
    std::vector<std::shared_ptr<Slot>> slots_;
    std::vector<std::shared_ptr<Slot>> kept_slots_;
    int32_t page_start_ = 0;
    // The page start the slots were last filled for (-1 before the first filling), and the kind each
    // slot was given there, kept after the kind sold out.
    int32_t dealt_page_start_ = -1;
    std::vector<std::string> dealt_kinds_;
    bool has_previous_page_ = false;
    bool has_next_page_ = false;
    vexlo::PropertyControlHolder holder_;
};

// One product name on the panel, placed by ".../slots/slot_" + (index + 1);
// its inner layout (the picture frame "image", "count_text", "price_text",
// "sell", "sell_all") is the same for every slot.
class SellProductsControl::Slot : public vexlo::Control {
public:
    class SlotPropertyHolder;

    Slot(int index, SellProductsControl& panel);
    ~Slot() override;

    // Shows a non-empty group of one name: price, tooltip, count, buttons.
    void set_items(ProductGroup items);
    // Forgets the items and hides the buttons; an empty slot draws nothing.
    void clear();
    void update_count_text();
    void sell_one();
    void sell_all();

    const ProductGroup& items() const { return items_; }
    const math::Point2<int>& image_position() const { return image_position_; }
    const math::Dimensions2<int>& image_dimensions() const { return image_dimensions_; }
    vexlo::StringSpot& count_text() { return count_text_; }
    vexlo::StringSpot& price_text() { return price_text_; }
    vexlo::StringButton& sell_button() const { return *sell_button_; }
    vexlo::StringButton& sell_all_button() const { return *sell_all_button_; }
    vexlo::Control& picture_area() const { return *picture_area_; }

    void on_draw(Kavo::Graphics& g) override;

private:
    // Pays for the item, tells the game and the owner, and marks it spent.
    void sell(const std::shared_ptr<Product>& item);

    SellProductsControl& panel_;
    ProductGroup items_;
    // The first item's picture, looked up when the items are set; null when it has none.
    Kavo::MemoryImage* picture_ = nullptr;
    math::Point2<int> image_position_;
    math::Dimensions2<int> image_dimensions_{50, 50};
    vexlo::StringSpot count_text_;
    vexlo::StringSpot price_text_;
    std::shared_ptr<vexlo::PropertyControlHolder> slot_holder_;
    std::shared_ptr<SlotPropertyHolder> image_holder_;
    std::shared_ptr<vexlo::PropertySpotHolder> count_holder_;
    std::shared_ptr<vexlo::PropertySpotHolder> price_holder_;
    std::shared_ptr<vexlo::StringButton> sell_button_;
    std::shared_ptr<vexlo::StringButton> sell_all_button_;
    std::shared_ptr<vexlo::Control> picture_area_;
};

// The picture frame's holder: its frame stands at the slot's absolute
// position plus the frame's own position.
class SellProductsControl::Slot::SlotPropertyHolder : public vexlo::RectanglePropertyHolder {
public:
    SlotPropertyHolder(Slot& slot, const std::string& path);
    math::Point2<int> screen_position() override;

private:
    Slot& slot_;
};

} // namespace tarvo::verdel
