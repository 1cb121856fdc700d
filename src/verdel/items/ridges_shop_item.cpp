#include "verdel/items/ridges_shop_item.h"

#include <cmath>

#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "tarvo/vexlo/skin.h"
#include "tarvo/vexlo/sounds.h"
#include "tarvo/vexlo/xml_node_reader.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/inventory_item.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"

namespace tarvo::verdel {

namespace {

constexpr int hit_radius = 15;
// 60 % of full alpha, rounded.
constexpr int pale_alpha = 153;

std::wstring skin_text(const std::string& key) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text(key) : std::wstring(key.begin(), key.end());
}

math::Point2<int> picture_centre(const Ridge& ridge) {
    const Obstacle* picture = ridge.obstacle_const();
    if (!picture || !picture->image())
        return {0, 0};
    const Kavo::Image* image = picture->image();
    return {picture->position().x() + picture->image_offset().x() + image->GetWidth() / 2,
            picture->position().y() + picture->image_offset().y() + image->GetHeight() / 2};
}

int base_ridge_price(const std::string& location) {
    const auto node = vexlo::xml::find_node(items_xml(), "items/ridges/" + location);
    const auto* price = node ? node->attribute("price") : nullptr;
    return price ? price->int_value() : 0;
}

} // namespace

ShopRidgeNode::ShopRidgeNode(Ridge* ridge, int price, bool installed)
    : ridge_(ridge), installed_(installed), price_(price), hot_spot_(picture_centre(*ridge)) {}

bool ShopRidgeNode::hits(const math::Point2<int>& point) const {
    const double dx = point.x() - hot_spot_.x();
    const double dy = point.y() - hot_spot_.y();
    return static_cast<int>(std::sqrt(dx * dx + dy * dy)) < hit_radius;
}

void ShopRidgeNode::draw_ridge(Kavo::Graphics& g) const {
    Obstacle* picture = ridge_->obstacle();
    if (!picture)
        return;
    if (installed_ || selected_) {
        picture->draw(g);
        return;
    }
    Kavo::Image* image = picture->image();
    if (!image || !g.mDestImage)
        return;
    // Straight onto the destination: the farm field is drawn untranslated.
    g.mDestImage->Blt(image, picture->position().x() + picture->image_offset().x(),
                      picture->position().y() + picture->image_offset().y(),
                      Kavo::Rect(0, 0, image->GetWidth(), image->GetHeight()),
                      Kavo::Color(255, 255, 255, pale_alpha), Kavo::DRAWMODE_NORMAL);
}

void ShopRidgeNode::draw_vegetation(Kavo::Graphics& g) const {
    if (Vegetation* plant = ridge_->vegetation())
        plant->draw(g);
}

RidgesShopItem::RidgesShopItem(Game& game) : game_(&game), last_money_(game.money()) {}

RidgesShopItem::~RidgesShopItem() = default;

std::shared_ptr<ShopItem> RidgesShopItem::clone() const { return std::make_shared<RidgesShopItem>(*game_); }

void RidgesShopItem::refresh() {
    hovered_node_ = nullptr;
    candidate_node_ = nullptr;
    name_text_ = skin_text("root/item_names/@ridge");
    description_text_ = skin_text("root/shop_screen_farm/desc/@ridge");
    const std::shared_ptr<Farm> farm = game_->current_farm();
    ridge_price_ = effective_buy_price(farm ? base_ridge_price(farm->location()) : 0, game_->skills());
    vexlo::Skin* skin = vexlo::skin();
    picture_ = skin ? skin->image("root/obstacles/ridge_00") : nullptr;

    nodes_.clear();
    if (!farm)
        return;
    for (const std::shared_ptr<Ridge>& ridge : farm->ridges()) {
        const Vegetation* plant = ridge->vegetation();
        const int price = plant ? effective_sell_price(*plant, game_->skills()) : ridge_price_;
        nodes_.push_back(std::make_shared<ShopRidgeNode>(ridge.get(), price, true));
    }
    if (!game_->has_mark("shop_ridges"))
        return;
    const std::string& location = game_->current_place().location;
    if (!location.empty())
        game_->tutorials().queue_hint("shop_" + location, "new_ridge");
    for (const std::shared_ptr<Ridge>& ridge : farm->uninstalled_ridges())
        nodes_.push_back(std::make_shared<ShopRidgeNode>(ridge.get(), ridge_price_, false));
}

bool RidgesShopItem::update(float dt) {
    for (const auto& node : nodes_)
        node->update(dt);
    animations_.update(dt);
    return false;
}

void RidgesShopItem::draw(Kavo::Graphics& g) {
    for (const auto& node : nodes_)
        node->draw_ridge(g);
    for (const auto& node : nodes_)
        node->draw_vegetation(g);
    animations_.draw(g);
}

ShopRidgeNode* RidgesShopItem::node_at(const math::Point2<int>& point) const {
    for (const auto& node : nodes_) {
        if (node->hits(point))
            return node.get();
    }
    return nullptr;
}

bool RidgesShopItem::hit_test(const math::Point2<int>& point) {
    ShopRidgeNode* node = node_at(point);
    if (!node)
        return false;
    if (node != hovered_node_)
        on_deselect();
    hovered_node_ = node;
    if (!node->is_installed())
        candidate_node_ = node;
    return true;
}

bool RidgesShopItem::farm_sells_vegetation() const {
    const std::shared_ptr<Farm> farm = game_->current_farm();
    return farm && !farm->buy_vegetation_set().empty();
}

int RidgesShopItem::cursor_kind() const {
    if (!hovered_node_)
        return 1;
    if (!hovered_node_->is_installed())
        return 7;
    const Ridge& ridge = *hovered_node_->ridge();
    if (!ridge.veg_name().empty())
        return 1;
    if (farm_sells_vegetation())
        return 7;
    if (game_->has_mark("shop_vegetation") && ridge.vegetation())
        return 8;
    return 1;
}

void RidgesShopItem::on_select() {
    if (hovered_node_)
        hovered_node_->select();
}

void RidgesShopItem::on_deselect() {
    if (hovered_node_)
        hovered_node_->deselect();
    hovered_node_ = nullptr;
}

// Stand-in: the trades' dialogs and plant balloon are not built, so a click
// on a bed handles the press and opens nothing.
bool RidgesShopItem::click(ShopControl&) {
    if (hovered_node_)
        hovered_node_->deselect();
    return true;
}

void RidgesShopItem::perform() {
    const std::shared_ptr<Farm> farm = game_->current_farm();
    if (!candidate_node_ || !farm || game_->money() < candidate_node_->price())
        return;
    for (const std::shared_ptr<Ridge>& ridge : farm->uninstalled_ridges()) {
        if (ridge.get() == candidate_node_->ridge()) {
            farm->install_ridge(ridge);
            break;
        }
    }
    game_->add_money(-candidate_node_->price());
    on_deselect();
    refresh();
}

void RidgesShopItem::sell_vegetation(Vegetation& plant) {
    if (!hovered_node_)
        return;
    vexlo::play_sound("data/sounds/vegetation_sell");
    game_->add_money(hovered_node_->price());
    if (Ridge* ridge = plant.ridge())
        ridge->remove_vegetation();
    game_->remove_spent_items();
    on_deselect();
    refresh();
}

void RidgesShopItem::buy_vegetation(const std::shared_ptr<Vegetation>& plant, ShopRidgeNode& node) {
    game_->set_mark("first_vegetation");
    game_->tutorials().queue_hint("shop_location_1", "start_day");
    vexlo::play_sound("data/sounds/vegetation_buy");
    game_->add_item(plant);
    node.ridge()->set_vegetation(plant);
    plant->set_ridge(node.ridge());
    game_->add_money(-effective_buy_price(*plant, game_->skills()));
    on_deselect();
    refresh();
}

} // namespace tarvo::verdel
