#pragma once
// The flower shop of a farm: the stored products lie as flowers in a basket,
// the farm's bouquet orders wait with their prices, and the product
// panel sells single products. The player drags flowers into the slots of an
// order (or, from the first auto-bouquet level on, clicks a slot and lets
// flowers fly in); a completed order is handed in for money. A status panel,
// the auto-bouquet indicator, page buttons for the panel and a back button
// complete it. On the first visit to the first location a guided tutorial
// runs: only flowers of the starter kind can be taken, the panel is off, and
// balloons show what to take, where to drop it, the panel and the way back;
// the lesson on the shop's level follows the first bouquet handed in.
//
// The farm shop's storage entry builds one for each visit and pushes it modal.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/image_push_button.h"
#include "vexlo/gui/property_control_holder.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/screens/basic_screen.h"
#include "verdel/controls/auto_bouquet_level_control.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/screens/fader_push_screen_effect.h"
#include "verdel/screens/screen_holder.h"

namespace Kavo {
class Image;
}

namespace tarvo::vexlo {
class StringSpot;
class Tooltip;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class BouquetItem;
class BouquetItems;
class BouquetOrder;
class Farm;
class Game;
class GainMedalScreen;
class GameMenuScreen;
class GameSession;
class ItemStatControl;
class Product;
class SellProductsControl;
class User;

class BouquetsScreen : public vexlo::BasicScreen {
public:
    class InputHandler;

    explicit BouquetsScreen(GameSession& session);
    // Leaves the product inventory's listeners first.
    ~BouquetsScreen() override;

    // Hands a completed order in: the farm pays for it and puts a new one in its place.
    void submit_order(BouquetOrder& order);
    // The back button and Esc.
    void close();
    void open_game_menu();
    void next_page();
    void previous_page();

    // One tutorial step: the slot the player is asked to fill next, or the
    // end of the tutorial once the first order's first slots are filled.
    void update_tutorial();
    // The balloon that says what to take (false) or where to drop it (true).
    void show_drag_balloon(bool dragging);

    BouquetItems& bouquet_items() const { return *bouquet_items_; }
    Kavo::Image* background() const { return background_; }
    vexlo::ImagePushButton& next_button() { return next_button_; }
    vexlo::ImagePushButton& prev_button() { return prev_button_; }
    vexlo::StringButton& exit_button() { return exit_button_; }
    SellProductsControl& sell_panel() { return *sell_panel_; }
    ItemStatControl* status_panel() const { return status_panel_.get(); }
    InputHandler& input_handler() const { return *input_handler_; }
    // Null before the first draw or lesson.
    vexlo::StringSpot* price_label(const BouquetOrder& order) const;
    int tutorial_order() const { return tutorial_order_; }
    int tutorial_slot() const { return tutorial_slot_; }
    vexlo::Tooltip* drag_balloon() const { return drag_balloon_.get(); }
    vexlo::Tooltip* sell_balloon() const { return sell_balloon_.get(); }
    vexlo::Tooltip* back_balloon() const { return back_balloon_.get(); }
    BouquetOrder* pending_order() const { return pending_order_; }
    GameMenuScreen* game_menu() const { return game_menu_.get(); }
    GainMedalScreen* medal_screen() const { return medal_screen_.get(); }

protected:
    void on_show() override;
    void on_calculate() override;
    void on_cancel() override { close(); }
    void on_draw(Kavo::Graphics& g) override;
    vexlo::PushScreenEffect* create_effect() override { return &fader_; }

private:
    friend class InputHandler;

    Game& game() const;
    Farm& farm() const;
    User& player() const;
    bool hint_shown(const std::string& hint) const;
    void fill_basket();
    void set_up_tutorial();
    void queue_tutorial_hints();
    void queue_level_lesson();
    void end_tutorial();
    void abandon_tutorial();
    void update_sell_balloon();
    void update_back_balloon();
    void place_sell_balloon(const math::Point2<int>& point);
    // At the data's point, or lower, under the lowest row of kinds on sale: a kind new to the panel
    // never lies under it. Where a flower of the basket lies there, at the free place nearest the kinds.
    void place_sell_balloon();
    // Builds the balloon of the hint with its tail at the point, on the root control.
    std::shared_ptr<vexlo::Tooltip> show_balloon(const std::string& hint, const math::Point2<int>& point,
                                                 bool flipped = false);
    // What the shop's balloons leave in sight: the flowers in the basket (but the one in hand) and on
    // the orders, the orders' prices, the kinds on sale, the buttons and the shop's level.
    std::vector<Kavo::Rect> balloon_free_areas();
    // The orders' price labels, made once the skin's font can be had.
    void make_price_labels();
    void update_price_label(const BouquetOrder& order);
    void update_page_buttons();
    void on_inventory_changed();
    void on_product_sold(const std::shared_ptr<Product>& product);
    // The first basket flower of the tutorial's product, or null.
    const BouquetItem* tutorial_flower() const;

    std::unique_ptr<ItemStatControl> status_panel_;
    ScreenHolder<GameMenuScreen> game_menu_;
    GameSession* game_session_;
    std::shared_ptr<BouquetItems> bouquet_items_;
    Kavo::Image* background_ = nullptr;
    float step_seconds_;
    vexlo::ImagePushButton next_button_;
    vexlo::ImagePushButton prev_button_;
    vexlo::PropertyControlHolder next_button_place_;
    vexlo::PropertyControlHolder prev_button_place_;
    vexlo::StringButton exit_button_;
    std::map<const BouquetOrder*, std::shared_ptr<vexlo::StringSpot>> price_labels_;
    TextSpotProp screen_caption_;
    TextSpotProp bouquet_shop_caption_;
    TextSpotProp own_basket_caption_;
    TextSpotProp bouquet_orders_caption_;
    std::unique_ptr<SellProductsControl> sell_panel_;
    FaderPushScreenEffect fader_;
    std::shared_ptr<InputHandler> input_handler_;
    int32_t tutorial_order_ = -1;
    int32_t tutorial_slot_ = -1;
    std::shared_ptr<vexlo::Tooltip> drag_balloon_;
    std::shared_ptr<vexlo::Tooltip> sell_balloon_;
    std::shared_ptr<vexlo::Tooltip> back_balloon_;
    // After the balloon it places, so that its updater goes first.
    std::unique_ptr<vexlo::VexloPropertyHolder> sell_balloon_place_;
    math::Point2<int> sell_balloon_point_;
    ScreenHolder<GainMedalScreen> medal_screen_;
    float back_balloon_timer_ = 0;
    BouquetOrder* pending_order_ = nullptr;
    int inventory_listener_id_ = -1;
    AutoBouquetLevelControl auto_bouquet_control_;
};

// The screen's hands: picks a flower from the basket or an order, drags it,
// seats it on a fitting slot within 30 pixels and drops it; with an
// auto-bouquet level a click on a slot flies fitting flowers in, one at a
// time, 0.25 s each. Input is ignored while a flower flies.
class BouquetsScreen::InputHandler : public vexlo::Control {
public:
    static constexpr float flight_seconds = 0.25f;
    static constexpr int snap_distance = 30;
    static constexpr int fill_distance = 25;

    struct FlowerFlight {
        math::Point2<int> from;
        math::Point2<int> to;
        BouquetOrder* order = nullptr;
        int slot = 0;
        float elapsed = 0;
    };

    InputHandler(BouquetsScreen& screen, BouquetItems& items);

    vexlo::AcceptResult accepts_event(const vexlo::events::Event& event) override;
    vexlo::ProcessResult process_event(const vexlo::events::Event& event) override;

    // The step: the status panel's menu request and the front flight.
    void update(float dt);
    // A click at the point on a slot: the flights the auto-bouquet level allows; true when one started.
    bool auto_fill(const math::Point2<int>& point);

    const std::list<FlowerFlight>& flights() const { return flights_; }

private:
    void on_move(const math::Point2<int>& local);
    void on_release(const math::Point2<int>& local);
    bool fill_slot(BouquetOrder& order, int slot);
    bool fill_order(BouquetOrder& order);
    int auto_bouquet_level() const;

    BouquetsScreen& screen_;
    BouquetItems& items_;
    std::list<FlowerFlight> flights_;
};

} // namespace tarvo::verdel
