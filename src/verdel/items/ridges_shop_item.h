#pragma once
// The shop entry "ridges": plants the farm from the shop screen. Every
// garden bed of the current farm becomes a node the pointer can hover; a
// click on a bed buys a plant onto it, sells its plant or buys the bed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/rect.h"
#include "tarvo/math/point2.h"
#include "verdel/items/shop_item.h"
#include "verdel/model/controller.h"

namespace tarvo::vexlo {
class ScreenSystem;
class StringButton;
class Tooltip;
class VexloPropertyHolder;
} // namespace tarvo::vexlo

namespace tarvo::verdel {

class BuyVegetationControl;
class Ridge;
class ShopButtonCtrl;
class TextSpotProp;
class Vegetation;

class ShopRidgeNode {
public:
    ShopRidgeNode(Ridge* ridge, int price, bool installed);

    void select() { selected_ = true; }
    void deselect() { selected_ = false; }
    bool is_selected() const { return selected_; }
    Ridge* ridge() const { return ridge_; }
    bool is_installed() const { return installed_; }
    int price() const { return price_; }
    const math::Point2<int>& hot_spot() const { return hot_spot_; }
    // Within 15 px of the bed's centre, 15 itself excluded.
    bool hits(const math::Point2<int>& point) const;
    // A bed for sale shows pale until it is selected.
    void draw_ridge(Kavo::Graphics& g) const;
    void draw_vegetation(Kavo::Graphics& g) const;
    bool update(float /*dt*/) { return false; }

private:
    Ridge* ridge_;
    bool installed_;
    bool selected_ = false;
    int price_;
    math::Point2<int> hot_spot_;
};

class RidgesShopItem : public ShopItem {
public:
    explicit RidgesShopItem(Game& game);
    ~RidgesShopItem() override;

    // True while the plant balloon's strip flashes.
    bool update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    // Opens the trade of the hovered bed; always handles the press itself.
    bool click(ShopControl& panel) override;
    // Buys the bed of the candidate node.
    void perform() override;
    void refresh() override;
    // The plant, sell and ridge buttons; none without beds.
    void build_buttons(ShopControl& panel) override;
    std::wstring title() const override { return name_text_; }
    int price() const override { return ridge_price_; }
    Kavo::Image* picture() const override { return picture_; }
    std::wstring description() const override { return description_text_; }
    bool nothing_to_buy() const override { return false; }
    bool hit_test(const math::Point2<int>& point) override;
    std::shared_ptr<ShopItem> clone() const override;
    // 1 normal, 7 buy, 8 sell.
    int cursor_kind() const override;
    void on_select() override;
    void on_deselect() override;

    // The centre of the bed under the plant button; false when it has none.
    bool selected_ridge_position(math::Point2<int>& out) const;
    // What the first-plant tip asks the player to click: the bought beds
    // still free for a plant and the plant button in its place; empty when
    // there are none.
    Kavo::Rect planting_area() const;
    // The plant balloon is the screen system's tooltip now.
    bool has_open_popup() const;
    // Where the sign of the bed for sale stands, or is going, on the screen; empty while none shows.
    Kavo::Rect ridge_sign_area() const;

    // The trades. The dialogs grow out of the pointer point in 0.15 s.
    void show_ridge_dialog(const math::Point2<int>& point, ShopControl& panel);
    void close_dialog();
    void show_sell_dialog(ShopRidgeNode& node, const math::Point2<int>& point, ShopControl& panel);
    // Sells the plant of the hovered node's bed for the node's price.
    void sell_vegetation(Vegetation& plant);
    void cancel_sell();
    void show_plant_balloon(const math::Point2<int>& point);
    // Plants the bought plant on the node's bed and pays its buy price.
    void buy_vegetation(const std::shared_ptr<Vegetation>& plant, ShopRidgeNode& node);
    void close_balloon();

    const std::vector<std::shared_ptr<ShopRidgeNode>>& nodes() const { return nodes_; }
    ShopRidgeNode* hovered_node() const { return hovered_node_; }
    ShopRidgeNode* candidate_node() const { return candidate_node_; }
    const math::Point2<int>& popup_origin() const { return popup_origin_; }
    ControllerList& animations() { return animations_; }
    // Empty until built; the dialog and balloon until first opened.
    const std::shared_ptr<ShopButtonCtrl>& plant_holder() const { return plant_holder_; }
    const std::shared_ptr<ShopButtonCtrl>& sell_holder() const { return sell_holder_; }
    const std::shared_ptr<ShopButtonCtrl>& ridge_holder() const { return ridge_holder_; }
    const std::shared_ptr<vexlo::StringButton>& plant_button() const { return plant_button_; }
    const std::shared_ptr<vexlo::StringButton>& sell_button() const { return sell_button_; }
    const std::shared_ptr<vexlo::StringButton>& ridge_button() const { return ridge_button_; }
    const std::shared_ptr<TextSpotProp>& sell_price_text() const { return sell_price_text_; }
    const std::shared_ptr<TextSpotProp>& ridge_price_text() const { return ridge_price_text_; }
    // The bed whose trade the holder (one of the three above) offers now; null for none.
    Ridge* served_ridge(const ShopButtonCtrl& holder) const;
    const std::shared_ptr<vexlo::Tooltip>& dialog() const { return dialog_; }
    const std::shared_ptr<vexlo::Tooltip>& balloon() const { return balloon_; }
    const std::shared_ptr<BuyVegetationControl>& balloon_content() const { return balloon_content_; }

private:
    // The screen system's cursor position (0, 0 without an application).
    math::Point2<int> cursor_point() const;
    // Shows the plant balloon as its tooltip; null without an application.
    vexlo::ScreenSystem* screen_system() const;
    // The node list's own pointer to the node.
    std::shared_ptr<ShopRidgeNode> shared_node(const ShopRidgeNode& node) const;
    ShopRidgeNode* node_at(const math::Point2<int>& point) const;
    bool farm_sells_vegetation() const;
    bool can_afford_any_vegetation() const;
    // Where the holder of the node's bed hangs: by its bed, under or over it and its plant, off the
    // other beds and plants (off the screen for a reserved bed).
    math::Point2<int> holder_place(const ShopButtonCtrl& holder, const ShopRidgeNode& node) const;
    // The left edge nearest `x` at which the holder at row `y` keeps off the status panel, the day
    // clock, the well, its pail and the other signs with its middle over the node's bed; `x` held in
    // the window without one.
    int slid_off_fixtures(const ShopButtonCtrl& holder, int x, int y, const ShopRidgeNode& node) const;
    void place_button_holder(ShopButtonCtrl& holder, const ShopRidgeNode& node, bool at_once);
    // A new click-menu holder on the panel; the button looks are bound with the first.
    std::shared_ptr<ShopButtonCtrl> make_holder();
    ShopRidgeNode* first_empty_node() const;
    ShopRidgeNode* first_planted_node() const;
    ShopRidgeNode* first_uninstalled_node() const;
    void build_plant_button();
    void build_sell_button();
    void build_ridge_button();
    void choose_plant_background();
    void choose_ridge_background();
    void set_sell_price(const Vegetation& plant);
    void set_ridge_price_text();
    void bind_plant_button(ShopRidgeNode& node);
    void bind_sell_button(ShopRidgeNode& node);
    void on_plant_button(ShopRidgeNode& node);
    void on_sell_button(ShopRidgeNode& node);
    void on_ridge_button();
    // Centres the dialog on the panel and lets its snapshot grow out of the
    // pointer point (window coordinates).
    void open_dialog(const math::Point2<int>& point, ShopControl& panel);
    void capture_and_shrink(const math::Point2<int>& point);
    std::string looks_path() const;
    // Which beds hold a plant and how many flowers hang on each: what the signs' places depend on
    // that changes while the shop stays open.
    uint64_t plants_signature() const;
    // The shown signs sent again to the places their beds give them now.
    void place_signs_again();

    Game* game_;
    ControllerList animations_;
    ShopRidgeNode* hovered_node_ = nullptr;
    ShopRidgeNode* candidate_node_ = nullptr;
    math::Point2<int> popup_origin_;
    ShopControl* shop_control_ = nullptr;
    std::wstring name_text_;
    std::wstring description_text_;
    int ridge_price_ = 0;
    Kavo::Image* picture_ = nullptr;
    std::vector<std::shared_ptr<ShopRidgeNode>> nodes_;
    std::shared_ptr<vexlo::Tooltip> dialog_;
    std::shared_ptr<vexlo::Tooltip> balloon_;
    std::shared_ptr<BuyVegetationControl> balloon_content_;
    std::shared_ptr<ShopButtonCtrl> plant_holder_;
    std::shared_ptr<vexlo::StringButton> plant_button_;
    Ridge* plant_ridge_ = nullptr;
    std::shared_ptr<ShopButtonCtrl> sell_holder_;
    std::shared_ptr<vexlo::StringButton> sell_button_;
    std::shared_ptr<TextSpotProp> sell_price_text_;
    Ridge* sell_ridge_ = nullptr;
    std::shared_ptr<ShopButtonCtrl> ridge_holder_;
    std::shared_ptr<vexlo::StringButton> ridge_button_;
    std::shared_ptr<TextSpotProp> ridge_price_text_;
    Ridge* ridge_ridge_ = nullptr;
    std::shared_ptr<vexlo::VexloPropertyHolder> button_looks_;
    int last_money_;
    uint64_t placed_plants_ = 0;
};

// The balloon's tail reaches this far past the pointer, above it or below: the pointer lies on the
// balloon, as a shown tooltip needs to stay up while the pointer rests or moves on it.
inline constexpr int balloon_tail_overlap = 3;

// Puts the balloon above the pointer and to its left, its tail over the
// pointer; one that would leave through the left edge or lie over the status
// panel is mirrored to the right when it then fits within 800 px, and one
// that would leave through the top hangs below the pointer.
void place_balloon_above(vexlo::Tooltip& balloon, const math::Point2<int>& pointer);

} // namespace tarvo::verdel
