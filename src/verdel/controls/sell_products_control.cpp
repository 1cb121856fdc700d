/*
 * Deals the inventory's products, grouped by name, into a page of slots and turns clicks on a slot
 * into sales. refresh() reads the inventory anew, sorts the groups and moves each one on the page
 * into a slot, which then draws and sells from its own list. A sale pays for the item and marks it
 * spent; the slot then asks the game to remove spent items, which can lead back into refresh()
 * while the slot's method is still running. That is why sales work on copies and why the panel
 * holds on to its slots until the next draw. Page moves shift only the page start, so a refresh()
 * has to follow them before the slots agree.
 */
#include "verdel/controls/sell_products_control.h"

#include <algorithm>

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/text_tooltip.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/items/inventory_manager.h"
#include "verdel/items/product.h"
#include "verdel/model/format_thousands.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

namespace {

const std::string sell_panel_path = "root/shop_screen_farm/sell_products";

// The farm's product category; null when the inventory has none.
InventoryCategory* product_category(Game& game) {
    // A throwaway product selects both the inventory and the category key, so neither is spelled
    // out here.
    const Product probe;
    return game.inventory_for(probe).find_category(probe.type_key());
}

// Names with at least one item: a read inventory may carry empty ones.
int shown_names(const InventoryCategory& category) {
    return int(std::count_if(category.items_by_name().begin(), category.items_by_name().end(),
                             [](const auto& entry) { return !entry.second.empty(); }));
}

// The text goes in before the measuring, because the size is taken from the spot's current text.
void fit_to_text(vexlo::StringSpot& spot, const std::wstring& text) {
    spot.set_text(text);
    spot.set_dimensions(spot.text_dimensions());
}

// Font (a skin font id, none when empty) and colour of a slot text.
void bind_text_looks(vexlo::PropertySpotHolder& holder, vexlo::StringSpot& spot) {
    // The callbacks hold a reference to the spot, so it must outlive the holder. Slot declares its
    // spots before its holders, and members are destroyed in reverse order.
    holder.value("font", "", properties::make_string_callback_updater([&spot](const std::string& id) {
                     spot.set_font(id.empty() ? nullptr : vexlo::skin()->find_font(id));
                 }));
    holder.color_value("color", Kavo::Color(0, 0, 0),
                       properties::make_color_callback_updater([&spot](const Kavo::Color& color) {
                           spot.set_color(color);
                       }));
}

} // namespace

// The game must not be null: the refresh() at the end dereferences it.
SellProductsControl::SellProductsControl(Game* game, SoldCallback on_sold)
    : game_(game), on_sold_(std::move(on_sold)), holder_(*this, sell_panel_path, false) {
    holder_.int_value("slots_count", 0, properties::make_int_callback_updater([this](int count) {
                          rebuild_slots(count);
                      }));
    page_start_ = 0;
    refresh();
}

SellProductsControl::~SellProductsControl() = default;

// Runs again whenever the slot count changes. The new slots hold no items until the next
// refresh(), which also forgets the old placing if the number of slots differs.
void SellProductsControl::rebuild_slots(int count) {
    slots_.clear();
    for (int i = 0; i < count; ++i) {
        auto slot = std::make_shared<Slot>(i, *this);
        add_child(*slot);
        slots_.push_back(std::move(slot));
    }
}

void SellProductsControl::refresh() {
    // A refresh can start inside a slot's own sell_one() or sell_all(). This copy keeps that slot
    // alive even if slots_ is rebuilt before the call returns.
    kept_slots_ = slots_;
    for (const std::shared_ptr<Slot>& slot : slots_)
        slot->clear();
    // Without a category the slots are already emptied, while the page start, the page flags and
    // the remembered kinds stay as they were.
    const InventoryCategory* category = product_category(*game_);
    if (!category)
        return;
    std::vector<ProductGroup> groups;
    for (const auto& [name, items] : category->items_by_name()) {
        ProductGroup group;
        // Items that are not products fail the cast and are left out; a name left with no product
        // gets no group, so front() is valid on every group below.
        for (const InventoryItemPtr& item : items)
            if (auto product = std::dynamic_pointer_cast<Product>(item))
                group.push_back(std::move(product));
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    // Groups with equal sort indexes keep the order in which the category lists their names.
    std::stable_sort(groups.begin(), groups.end(), [](const ProductGroup& a, const ProductGroup& b) {
        return a.front()->sort_index() < b.front()->sort_index();
    });
    const int count = int(groups.size());
    // Selling out the only name on a page steps back one page: with the start at 9 and 9 names
    // left, 9 <= 9 moves the start to 0, and has_next_page_ becomes false because 9 > 9 fails.
    if (count <= page_start_)
        page_start_ = std::max(page_start_ - page_size, 0);
    has_next_page_ = count > page_start_ + page_size;
    has_previous_page_ = page_start_ > 0;
    // On the page dealt before, a kind keeps its slot while it lasts, and a slot a kind sold out of
    // stays empty: a sale moves no other kind under the pointer, where the next click would sell it.
    if (page_start_ != dealt_page_start_ || dealt_kinds_.size() != slots_.size())
        dealt_kinds_.assign(slots_.size(), std::string());
    dealt_page_start_ = page_start_;
    const int page_end = std::min(count, page_start_ + int(slots_.size()));
    // These point into groups, which must not grow or be reordered from here on. There are no more
    // groups on the page than slots, and each kept kind uses up one slot, so every newcomer finds
    // a place.
    std::vector<ProductGroup*> newcomers;
    for (int i = page_start_; i < page_end; ++i) {
        ProductGroup& group = groups[size_t(i)];
        const auto kept = std::find(dealt_kinds_.begin(), dealt_kinds_.end(), group.front()->name());
        if (kept == dealt_kinds_.end())
            newcomers.push_back(&group);
        else
            slots_[size_t(kept - dealt_kinds_.begin())]->set_items(std::move(group));
    }
    // Kinds new to the page take the slots no kind held first, in order, then those a kind left.
    for (const bool left_by_a_kind : {false, true})
        for (size_t slot = 0; slot < slots_.size() && !newcomers.empty(); ++slot)
            if (slots_[slot]->items().empty() && dealt_kinds_[slot].empty() != left_by_a_kind) {
                // Take remembered kinds A, B, C and an empty name, with B sold out and D and E
                // new. The first pass gives D the fourth slot, the second gives E the slot of B,
                // whose name is overwritten, so B would return as a newcomer. The name is read
                // before the next line moves the list away.
                dealt_kinds_[slot] = newcomers.front()->front()->name();
                slots_[slot]->set_items(std::move(*newcomers.front()));
                newcomers.erase(newcomers.begin());
            }
}

void SellProductsControl::next_page() {
    const InventoryCategory* category = product_category(*game_);
    if (!category || shown_names(*category) <= page_start_ + page_size)
        return;
    // has_next_page_ keeps its old value until refresh() recounts the names.
    page_start_ += page_size;
    has_previous_page_ = true;
}

void SellProductsControl::previous_page() {
    if (!product_category(*game_) || page_start_ <= 0)
        return;
    page_start_ = std::max(page_start_ - page_size, 0);
    if (page_start_ == 0)
        has_previous_page_ = false;
}

void SellProductsControl::on_draw(Kavo::Graphics&) { kept_slots_.clear(); }

// The buttons and the picture area start hidden, since a new slot has no items; set_items() brings
// them out.
SellProductsControl::Slot::Slot(int index, SellProductsControl& panel)
    : panel_(panel),
      slot_holder_(std::make_shared<vexlo::PropertyControlHolder>(
          *this, sell_panel_path + "/slots/slot_" + std::to_string(index + 1), false)),
      image_holder_(std::make_shared<SlotPropertyHolder>(*this, sell_panel_path + "/image")),
      count_holder_(std::make_shared<vexlo::PropertySpotHolder>(count_text_, *this, sell_panel_path + "/count_text",
                                                                true, false)),
      price_holder_(std::make_shared<vexlo::PropertySpotHolder>(price_text_, *this, sell_panel_path + "/price_text",
                                                                true, false)),
      sell_button_(std::make_shared<vexlo::StringButton>(
          vexlo::StringButton::Params{*this, sell_panel_path + "/sell", "root/button_styles/menu_small", nullptr})),
      sell_all_button_(std::make_shared<vexlo::StringButton>(
          vexlo::StringButton::Params{*this, sell_panel_path + "/sell_all", "root/button_styles/menu_small", nullptr})),
      picture_area_(std::make_shared<vexlo::Control>()) {
    // These updaters write the frame straight into the members that on_draw() reads, so the drawn
    // picture follows a layout change without new items.
    image_holder_->point_value("position", {0, 0}, properties::make_point_updater(image_position_));
    image_holder_->dimensions_value("dimensions", {50, 50}, properties::make_dimensions_updater(image_dimensions_));
    bind_text_looks(*count_holder_, count_text_);
    bind_text_looks(*price_holder_, price_text_);
    vexlo::Skin& skin = *vexlo::skin();
    sell_button_->set_label(skin.text("root/button/shop/sell/@label"));
    sell_button_->set_on_click([this] { sell_one(); });
    sell_all_button_->set_label(skin.text("root/button/shop/sell_all/@label"));
    sell_all_button_->set_on_click([this] { sell_all(); });
    add_child(*picture_area_);
    picture_area_->hide();
    sell_button_->hide();
    sell_all_button_->hide();
}

SellProductsControl::Slot::~Slot() = default;

void SellProductsControl::Slot::set_items(ProductGroup items) {
    items_ = std::move(items);
    // The first item stands for the whole group in price, picture and tooltip, so the list must
    // not be empty. sell() works out the price again for each item it sells.
    Product& first = *items_.front();
    Game& game = *panel_.game();
    vexlo::Skin& skin = *vexlo::skin();
    // The price shown is what a sale pays.
    const int price = effective_sell_price(first, game.skills());
    const vexlo::TextParams params{{L"%price%", format_thousands(price, skin.text("root/delimiter/@text"))}};
    fit_to_text(price_text_, skin.text_with("root/shop_screen_farm/sell_prod/@price", params));
    const std::string name = first.name();
    picture_area_->set_tooltip(vexlo::make_text_tooltip("root/tooltip", skin.text("root/item_names/@" + name + "_desc")));
    picture_ = product_picture(first, name);
    update_count_text();
    // The area that carries the tooltip gets its frame only here, so a layout change reaches it
    // when items are next set.
    picture_area_->set_position(image_position_);
    picture_area_->set_dimensions(image_dimensions_);
    picture_area_->set_visible(true);
    sell_button_->set_visible(true);
    sell_all_button_->set_visible(true);
}

void SellProductsControl::Slot::clear() {
    items_.clear();
    picture_ = nullptr;
    sell_button_->hide();
    sell_all_button_->hide();
    // The area itself is not hidden; dropping the tooltip keeps an empty slot from describing the
    // kind that left.
    picture_area_->set_tooltip(nullptr);
}

void SellProductsControl::Slot::update_count_text() { fit_to_text(count_text_, std::to_wstring(items_.size())); }

// Only marks the item; the caller must call remove_spent_items() afterwards. The sold callback
// runs before the mark, so it receives an item that this sale has not yet marked spent.
void SellProductsControl::Slot::sell(const std::shared_ptr<Product>& item) {
    Game& game = *panel_.game();
    const int amount = effective_sell_price(*item, game.skills());
    game.add_money(amount);
    game.events().goods_sold(amount);
    if (panel_.on_sold())
        panel_.on_sold()(item);
    item->mark_spent();
}

void SellProductsControl::Slot::sell_one() {
    if (items_.empty())
        return;
    vexlo::play_sound("data/sounds/sell_one");
    // The owner's inventory listener refreshes the panel while this runs: keep the item.
    const std::shared_ptr<Product> sold = items_.front();
    sell(sold);
    panel_.game()->remove_spent_items();
    // items_ is not shortened in this method: it relies on the refresh set off by the removal
    // having dealt the slot its remaining items. With 3 items before the sale, the list now holds
    // 2 and the count shows 2.
    if (items_.empty())
        panel_.refresh();
    else
        update_count_text();
    mark_dirty();
}

void SellProductsControl::Slot::sell_all() {
    if (items_.empty())
        return;
    vexlo::play_sound("data/sounds/sell_all");
    // The loop runs over a copy, because a refresh set off by a sale would replace items_ while it
    // is being walked.
    const ProductGroup sold = items_;
    for (const std::shared_ptr<Product>& item : sold)
        sell(item);
    // Emptied before the removal, so the slot holds no spent items while listeners react to it.
    clear();
    panel_.game()->remove_spent_items();
    mark_dirty();
    panel_.refresh();
}

void SellProductsControl::Slot::on_draw(Kavo::Graphics& g) {
    if (items_.empty())
        return;
    if (picture_) {
        int width = picture_->GetWidth();
        int height = picture_->GetHeight();
        const int frame_width = image_dimensions_.width();
        const int frame_height = image_dimensions_.height();
        // Shrunk to the frame, never grown, keeping the proportions.
        if (frame_width < width) {
            height = int(double(height) * frame_width / width + 0.5);
            width = frame_width;
        }
        // The height tested here is already shrunk by the first step. A 60 x 120 picture in a 50 x
        // 50 frame becomes 50 x 100 there and 25 x 50 here, then is drawn 12 pixels in from the
        // frame's left edge.
        if (frame_height < height) {
            width = int(double(width) * frame_height / height + 0.5);
            height = frame_height;
        }
        g.DrawImageStretched(picture_, image_position_.x() + (frame_width - width) / 2,
                             image_position_.y() + (frame_height - height) / 2, width, height);
    }
    // With this option on, each draw replaces the count with the slot's items over the inventory's
    // stock, such as "3/5". The stock is counted through a newly created item of the same name,
    // and is 0 when none could be created.
    if (vexlo::standard_config_values().debug_quests.value()) {
        Game& game = *panel_.game();
        const std::string name = items_.front()->name();
        if (game.item_creator().has_item(name)) {
            const InventoryItemPtr probe = game.item_creator().create_item(name);
            const int stock = probe ? game.inventory_for(*probe).item_count(*probe) : 0;
            fit_to_text(count_text_, std::to_wstring(items_.size()) + L"/" + std::to_wstring(stock));
        }
    }
    count_text_.draw(&g);
    price_text_.draw(&g);
}

SellProductsControl::Slot::SlotPropertyHolder::SlotPropertyHolder(Slot& slot, const std::string& path)
    : vexlo::RectanglePropertyHolder(path, {0, 0}, {50, 50}, false), slot_(slot) {}

// Computed anew on each call, so the frame follows the slot when it moves: a slot at (100, 40)
// with its frame at (5, 5) gives (105, 45).
math::Point2<int> SellProductsControl::Slot::SlotPropertyHolder::screen_position() {
    const math::Point2<int> slot = slot_.absolute_position();
    const math::Point2<int> own = position();
    return {slot.x() + own.x(), slot.y() + own.y()};
}

} // namespace tarvo::verdel
