#pragma once
// The farm shop panel, laid over the farm between two days: the location's
// shop picture with its weather and quest mark, the location's shop entries
// drawn on it, hover and cursor kinds, item popups that grow out of the
// pointer (the buy dialog or the entry's own control), and three tutorial
// balloons (the first plant, selling products, buying water). It carries
// the status panel and the small weather dial.
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/whether_time_control.h"
#include "verdel/model/controller.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {
class Tooltip;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class Farm;
class RidgesShopItem;
class ShopItem;

// The location's sun (kind 1) or rain (kind 2) picture; none for other kinds.
Kavo::Image* farm_weather_overlay(const std::string& location, int weather_kind);

class ShopControl : public vexlo::Control {
public:
    // Sized to the location's shop picture and centred on the parent; loads the entries.
    ShopControl(vexlo::Control& parent, Farm& farm);
    ~ShopControl() override;

    // Rebuilds the entries from the location's "farm/shop/buy" list and the balloons.
    void load_items();
    // The game step: entries, popup animations, the first-plant balloon and its blink.
    void update(float dt);
    bool menu_requested() const { return status_panel_.menu_requested(); }
    void clear_menu_request() { status_panel_.clear_menu_request(); }

    // Opens the entry's popup growing from the point (panel coordinates):
    // nothing when the entry handles the press or has nothing to buy, else
    // its own control, else the buy dialog. Virtual so that a scripted panel
    // can stand in for it.
    virtual void show_item_popup(ShopItem& item, const math::Point2<int>& point);
    // The buy dialog's buy handler: the entry performs, the popup closes.
    void buy_from_popup(ShopItem& item);
    // Shrinks the popup back into the point it came from.
    void cancel_popup();

    // The ridges entry opened a popup of its own; rebuilt once that is gone.
    void drop_first_vegetation_hint();
    // Blinks the first-plant balloon (the start-day button before a plant is bought).
    void show_first_vegetation_hint();
    bool first_vegetation_bought() const;
    // The first entry in list order hit at the point, or null.
    ShopItem* item_at(const math::Point2<int>& point) const;

    Farm& farm() const { return *farm_; }
    const std::vector<std::shared_ptr<ShopItem>>& items() const { return items_; }
    ShopItem* hovered_item() const { return hovered_; }
    RidgesShopItem* ridges_item() const { return ridges_item_; }
    // The shown signs' places on the screen, into `areas`.
    void shown_sign_areas(std::vector<Kavo::Rect>& areas);
    // The pictures of what the shop offers on the field and the farm has not yet: the power-ups on
    // offer, the next barrel and the next crate (field coordinates), into `areas`.
    void offered_figure_areas(std::vector<Kavo::Rect>& areas) const;
    Kavo::Image* background() const { return background_; }
    Kavo::Image* weather_overlay() const { return weather_overlay_; }
    // Null while no popup was opened; detached (no parent) once closed.
    vexlo::Tooltip* popup_frame() const { return popup_frame_.get(); }
    const math::Point2<int>& popup_origin() const { return popup_origin_; }
    vexlo::Tooltip* first_vegetation_balloon() const { return first_vegetation_balloon_.get(); }
    vexlo::Tooltip* sell_products_balloon() const { return sell_products_balloon_.get(); }
    vexlo::Tooltip* buy_water_balloon() const { return buy_water_balloon_.get(); }
    ControllerList& controllers() { return controllers_; }
    ItemStatControl& status_panel() { return status_panel_; }
    WhetherTimeControl& weather_dial() { return weather_dial_; }

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;
    void on_draw(Kavo::Graphics& g) override;

private:
    void set_cursor(int kind) const;
    // The list's own pointer to the entry.
    std::shared_ptr<ShopItem> shared_item(ShopItem& item) const;
    void build_first_vegetation_balloon();
    // Next to the selected bed, off every free bed, the plant button, the status panel and the clock.
    void place_first_vegetation_balloon(const math::Point2<int>& ridge);
    void build_sell_products_balloon();
    void build_buy_water_balloon();
    // Next to its anchor, off the beds, plants, well, what is on offer, signs (but the one it points
    // at), the status panel and the clock.
    void place_hint_balloon(vexlo::Tooltip& balloon, const math::Point2<int>& anchor);
    // The well's pictures, bought or on offer, and the figures of what else the shop offers on the
    // field, appended to `blocks` (field coordinates).
    void add_offered_areas(std::vector<Kavo::Rect>& blocks);
    std::unique_ptr<vexlo::Tooltip> make_hint_balloon(const std::string& text_key, const math::Point2<int>& anchor,
                                                      bool flip);

    Farm* farm_;
    ItemStatControl status_panel_;
    WhetherTimeControl weather_dial_;
    ControllerList controllers_;
    std::vector<std::shared_ptr<ShopItem>> items_;
    ShopItem* hovered_ = nullptr;
    Kavo::Image* background_ = nullptr;
    Kavo::Image* weather_overlay_ = nullptr;
    std::unique_ptr<vexlo::Tooltip> popup_frame_;
    // The signs shown when the shop's tips were last placed, and a scratch list for the check.
    std::vector<Kavo::Rect> signs_at_placing_;
    std::vector<Kavo::Rect> signs_now_;
    std::unique_ptr<vexlo::Tooltip> first_vegetation_balloon_;
    std::unique_ptr<vexlo::Tooltip> sell_products_balloon_;
    std::unique_ptr<vexlo::Tooltip> buy_water_balloon_;
    RidgesShopItem* ridges_item_ = nullptr;
    math::Point2<int> popup_origin_;
    float blink_timer_ = 0;
    float blink_time_ = 0;
    int blink_count_ = 0;
    std::unique_ptr<vexlo::VexloPropertyHolder> blink_holder_;
};

} // namespace tarvo::verdel
