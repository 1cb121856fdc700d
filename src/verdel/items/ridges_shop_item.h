#pragma once
// The shop entry "ridges": plants the farm from the shop screen. Every
// garden bed of the current farm becomes a node the pointer can hover; a
// click on a bed buys a plant onto it, sells its plant or buys the bed.
#include <memory>
#include <string>
#include <vector>

#include "tarvo/math/point2.h"
#include "verdel/items/shop_item.h"
#include "verdel/model/controller.h"

namespace tarvo::verdel {

class Ridge;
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

    bool update(float dt) override;
    void draw(Kavo::Graphics& g) override;
    bool click(ShopControl& panel) override;
    // Buys the bed of the candidate node.
    void perform() override;
    void refresh() override;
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

    // Sells the plant of the hovered node's bed for the node's price.
    void sell_vegetation(Vegetation& plant);
    // Plants the bought plant on the node's bed and pays its buy price.
    void buy_vegetation(const std::shared_ptr<Vegetation>& plant, ShopRidgeNode& node);

    const std::vector<std::shared_ptr<ShopRidgeNode>>& nodes() const { return nodes_; }
    ShopRidgeNode* hovered_node() const { return hovered_node_; }
    ShopRidgeNode* candidate_node() const { return candidate_node_; }

private:
    ShopRidgeNode* node_at(const math::Point2<int>& point) const;
    bool farm_sells_vegetation() const;

    Game* game_;
    ControllerList animations_;
    ShopRidgeNode* hovered_node_ = nullptr;
    ShopRidgeNode* candidate_node_ = nullptr;
    std::wstring name_text_;
    std::wstring description_text_;
    int ridge_price_ = 0;
    Kavo::Image* picture_ = nullptr;
    std::vector<std::shared_ptr<ShopRidgeNode>> nodes_;
};

} // namespace tarvo::verdel
