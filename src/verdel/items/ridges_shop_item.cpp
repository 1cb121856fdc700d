/*
 * Runs the shop's trade in beds and in the plants on them. refresh turns the farm's beds into a
 * list of nodes, and three signs (buy a plant, sell a plant, buy a bed) each hang by one bed and
 * move when the pointer reaches another. A press on a bed or a sign opens a dialog or balloon,
 * whose handlers change the farm and the money and then call refresh again. Since refresh releases
 * the old nodes, the signs remember their Ridge rather than a node, and their handlers are bound
 * again. update moves the signs when the plants change and changes backgrounds with the money.
 */
#include "verdel/items/ridges_shop_item.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "vexlo/audio/sounds.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/popup_animation.h"
#include "verdel/controls/sell_shop_vegetation.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/status_panel_area.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/inventory_item.h"
#include "verdel/items/price_shop_item.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

constexpr int hit_radius = 15;
// 60 % of full alpha, rounded.
constexpr int pale_alpha = 153;
constexpr int screen_width = 800;
// Between a sign and the bed or plant it hangs by.
constexpr int sign_gap = 4;
const math::Point2<int> off_screen(-100, -100);
const std::string dialog_frame = "root/buy_shop_item_screen/rubber_back";
const std::string balloon_frame = "root/buy_shop_item_screen/buy_veg_baloon";

std::wstring ridges_skin_text(const std::string& key) {
    const vexlo::Skin* skin = vexlo::skin();
    return skin ? skin->text(key) : std::wstring(key.begin(), key.end());
}

// The middle of the bed's picture, which becomes the node's hot spot. A picture of 80 by 40 at
// (200, 300) with the offset (-20, -10) gives (220, 310). Without a picture the result is the
// origin.
math::Point2<int> picture_centre(const Ridge& ridge) {
    const Obstacle* picture = ridge.obstacle_const();
    if (!picture || !picture->image())
        return {0, 0};
    const Kavo::Image* image = picture->image();
    return {picture->position().x() + picture->image_offset().x() + image->GetWidth() / 2,
            picture->position().y() + picture->image_offset().y() + image->GetHeight() / 2};
}

// Where the bed's picture lies; empty without one.
Kavo::Rect picture_area(const Ridge& ridge) {
    const Obstacle* picture = ridge.obstacle_const();
    if (!picture || !picture->image())
        return {};
    const Kavo::Image* image = picture->image();
    return {picture->position().x() + picture->image_offset().x(),
            picture->position().y() + picture->image_offset().y(), image->GetWidth(), image->GetHeight()};
}

// The bed's picture with its plant's and the flowers on the ends of its stems: what a sign keeps off.
Kavo::Rect reach_of_bed(const ShopRidgeNode& node) {
    Ridge& ridge = *node.ridge();
    Kavo::Rect reach = picture_area(ridge);
    // Without a picture the area starts as one pixel on the hot spot, so that the unions below
    // grow from the bed and not from an empty rectangle at the origin.
    if (reach.mWidth <= 0)
        reach = Kavo::Rect(node.hot_spot().x(), node.hot_spot().y(), 1, 1);
    Vegetation* plant = ridge.vegetation();
    if (const Kavo::MemoryImage* picture = plant ? plant->image() : nullptr) {
        // The plant is placed from the ridge's own position, not from that of the bed's picture.
        // Its flowers are measured from the same point.
        const math::Point2<int> at = shifted(ridge.position(), plant->image_offset());
        reach = reach.Union(Kavo::Rect(at.x(), at.y(), picture->GetWidth(), picture->GetHeight()));
        for (const Kavo::Rect& flower : plant->products().product_areas(at))
            reach = reach.Union(flower);
    }
    return reach;
}

std::shared_ptr<vexlo::StringButton> make_button(vexlo::Control& holder, const std::string& path,
                                                 const std::string& label) {
    auto button = std::make_shared<vexlo::StringButton>(
        vexlo::StringButton::Params{holder, path, "root/button_styles/shop", nullptr});
    button->set_label(ridges_skin_text("root/button/" + label + "/@label"));
    button->relayout();
    return button;
}

std::shared_ptr<TextSpotProp> make_price_text(vexlo::Control& holder, const std::string& path) {
    auto text = std::make_shared<TextSpotProp>(holder, path, "shop");
    text->spot().set_horizontal_center(1);
    return text;
}

// The holder keeps its button and price text, and takes its background's size.
void fill_holder(ShopButtonCtrl& holder, const std::shared_ptr<vexlo::StringButton>& button,
                 const TextSpotProp* price) {
    holder.add_control(button);
    // Null for the plant sign, which shows no price.
    if (price)
        holder.add_spot(price->spot_holder());
    holder.fit_to_background();
}

int base_ridge_price(const std::string& location) {
    // A location without a node, or a node without a "price", gives 0.
    const auto node = vexlo::xml::find_node(items_xml(), "items/ridges/" + location);
    const auto* price = node ? node->attribute("price") : nullptr;
    return price ? price->int_value() : 0;
}

} // namespace

// Returns where the sign's top left corner belongs. The height is chosen first, from the beds that
// share the sign's column; only then is the sign moved sideways, because what it collides with
// depends on its row. The sign's dimensions must already be known, so it has to be filled before
// it is placed.
math::Point2<int> RidgesShopItem::holder_place(const ShopButtonCtrl& holder, const ShopRidgeNode& node) const {
    // A bed kept for a kind of its own is not traded: its buttons leave the screen.
    if (!node.ridge()->veg_name().empty())
        return off_screen;
    // By its own bed, where it reads as that bed's: under the bed and its plant when the beds below
    // leave room for it, else over the plant's flowers when the beds above do, neither covering a
    // bed nor what grows on it. Only a bed hemmed in on both sides hangs its sign under the beds
    // below, as far down as they reach.
    const math::Dimensions2<int> size = holder.dimensions();
    // Centred on the hot spot: a sign 120 wide by a bed at x 400 starts at 340.
    const int x = node.hot_spot().x() - size.width() / 2;
    // True when the other bed's reach and the sign overlap horizontally. Merely touching edges do
    // not count.
    const auto in_column = [&](const ShopRidgeNode& other) {
        const Kavo::Rect reach = reach_of_bed(other);
        return reach.mX < x + size.width() && x < reach.mX + reach.mWidth;
    };
    const Kavo::Rect own = reach_of_bed(node);
    // The extremes stand for no neighbour on that side. They survive the sums below: sign_gap is
    // added to the lowest value, and nothing is added to the highest.
    int room_top = std::numeric_limits<int>::min();
    int room_bottom = std::numeric_limits<int>::max();
    int lowest_below = own.mY + own.mHeight;
    for (const auto& other : nodes_) {
        if (other.get() == &node || !in_column(*other))
            continue;
        const Kavo::Rect reach = reach_of_bed(*other);
        // The hot spots decide which bed is above or below, while the limits come from the full
        // reach with plant and flowers. A bed at exactly the same height limits neither side.
        if (other->hot_spot().y() > node.hot_spot().y()) {
            room_bottom = std::min(room_bottom, reach.mY);
            lowest_below = std::max(lowest_below, reach.mY + reach.mHeight);
        } else if (other->hot_spot().y() < node.hot_spot().y()) {
            room_top = std::max(room_top, reach.mY + reach.mHeight);
        }
    }
    // For a bed reaching from 300 to 360 and a sign 40 high, under is 364 and over is 256. If the
    // next bed below starts at 420, the sign needs 364 + 40 + 4 = 408 and goes under. If that bed
    // starts at 400, it goes over, provided the bed above ends at 252 or higher up. Otherwise it
    // lands 4 below the lowest reach in the column. The 0 in the second test keeps a sign from
    // leaving the top of the screen.
    const int under = own.mY + own.mHeight + sign_gap;
    const int over = own.mY - sign_gap - size.height();
    int y = lowest_below + sign_gap;
    if (under + size.height() + sign_gap <= room_bottom)
        y = under;
    else if (over >= std::max(room_top + sign_gap, 0))
        y = over;
    return {slid_off_fixtures(holder, x, y, node), y};
}

// Takes the wished x and the settled y, and returns the nearest x at which the sign is clear. The
// height is never changed here.
int RidgesShopItem::slid_off_fixtures(const ShopButtonCtrl& holder, int x, int y, const ShopRidgeNode& node) const {
    // The status panel, the day clock, the well, its pail and the shop's other signs keep their
    // places: a sign that would lie over one moves aside, as long as its middle stays over its own bed.
    const math::Dimensions2<int> size = holder.dimensions();
    std::vector<Kavo::Rect> fixtures{status_panel_area(), day_clock_area()};
    if (shop_control_ != nullptr) {
        std::vector<Kavo::Rect> signs;
        shop_control_->shown_sign_areas(signs);
        // The panel reports areas without their owners, so the sign recognises its own by
        // comparing rectangles. Left in the list, its present place would push it aside.
        const math::Point2<int> at = holder.absolute_position();
        const Kavo::Rect own(at.x(), at.y(), size.width(), size.height());
        for (const Kavo::Rect& sign : signs)
            if (sign != own)
                fixtures.push_back(sign);
    }
    // The well and the pail count only when the farm names them and their picture has an image.
    if (const std::shared_ptr<Farm> farm = game_->current_farm())
        for (const std::string& name : {farm->well_obstacle_name(), farm->pail_obstacle_name()})
            if (const std::shared_ptr<Obstacle> picture = name.empty() ? nullptr : farm->dynamic_obstacle(name);
                picture && picture->image())
                fixtures.emplace_back(picture->position().x() + picture->image_offset().x(),
                                      picture->position().y() + picture->image_offset().y(),
                                      picture->image()->GetWidth(), picture->image()->GetHeight());
    const Kavo::Rect bed = picture_area(*node.ridge());
    // Tests one left edge at the fixed height y. Fixtures with an empty area are passed over, and
    // the whole sign must be on the screen: a width of 120 allows left edges from 0 to 680.
    const auto clear_at = [&](int left) {
        const Kavo::Rect sign(left, y, size.width(), size.height());
        for (const Kavo::Rect& fixture : fixtures)
            if (fixture.mWidth > 0 && fixture.mHeight > 0 && sign.Intersects(fixture))
                return false;
        return left >= 0 && left + size.width() <= screen_width;
    };
    // Tries growing distances, left before right, so the smallest shift wins: from 340 the order
    // is 340, 339, 341, 338, 342. With a width of 120 it stops at 280 and 400. For a bed from 360
    // to 440 the sign's middle limits the left edge to 300 through 379. A bed without a picture
    // has no such limit.
    for (int shift = 0; shift <= size.width() / 2; ++shift)
        for (const int left : {x - shift, x + shift})
            if (clear_at(left) && (bed.mWidth <= 0 || (left + size.width() / 2 >= bed.mX &&
                                                       left + size.width() / 2 < bed.mX + bed.mWidth)))
                return left;
    // No clear place was found, so overlap is accepted and only the screen's edges count: -15
    // becomes 0, and 730 with a width of 120 becomes 680. The inner max keeps the upper bound from
    // falling under the lower one, which std::clamp does not allow.
    return std::clamp(x, 0, std::max(0, screen_width - size.width()));
}

// Tells the signs apart by address. Null means that the sign serves no bed at present or is none
// of the three.
Ridge* RidgesShopItem::served_ridge(const ShopButtonCtrl& holder) const {
    if (&holder == plant_holder_.get())
        return plant_ridge_;
    if (&holder == sell_holder_.get())
        return sell_ridge_;
    return &holder == ridge_holder_.get() ? ridge_ridge_ : nullptr;
}

// The hot spot is worked out once, here. A bed whose picture changes or moves needs a new node,
// which refresh makes.
ShopRidgeNode::ShopRidgeNode(Ridge* ridge, int price, bool installed)
    : ridge_(ridge), installed_(installed), price_(price), hot_spot_(picture_centre(*ridge)) {}

bool ShopRidgeNode::hits(const math::Point2<int>& point) const {
    const double dx = point.x() - hot_spot_.x();
    const double dy = point.y() - hot_spot_.y();
    // The distance is cut to a whole number before the comparison: 14.9 becomes 14 and hits, while
    // 9 across and 12 down make exactly 15 and miss.
    return static_cast<int>(std::sqrt(dx * dx + dy * dy)) < hit_radius;
}

void ShopRidgeNode::draw_ridge(Kavo::Graphics& g) const {
    Obstacle* picture = ridge_->obstacle();
    if (!picture)
        return;
    // A bed that is owned, or one under the pointer, is drawn in full; a bed merely for sale is
    // drawn pale below.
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
                      Kavo::Rect(0, 0, image->GetWidth(), image->GetHeight()), Kavo::Color(255, 255, 255, pale_alpha),
                      Kavo::DRAWMODE_NORMAL);
}

void ShopRidgeNode::draw_vegetation(Kavo::Graphics& g) const {
    if (Vegetation* plant = ridge_->vegetation())
        plant->draw(g);
}

RidgesShopItem::RidgesShopItem(Game& game) : game_(&game), last_money_(game.money()) {}

RidgesShopItem::~RidgesShopItem() {
    // The animations' input guards and the holders are children of the panel.
    animations_.controllers().clear();
}

std::shared_ptr<ShopItem> RidgesShopItem::clone() const { return std::make_shared<RidgesShopItem>(*game_); }

// Rebuilds the node list from the farm. It has to run after each trade, since a node's price and
// its installed flag are fixed when it is made. References and plain pointers to nodes are invalid
// afterwards, unless the caller holds the node by a shared pointer.
void RidgesShopItem::refresh() {
    // Both point into nodes_, which is emptied below, so they must be dropped first.
    hovered_node_ = nullptr;
    candidate_node_ = nullptr;
    name_text_ = ridges_skin_text("root/item_names/@ridge");
    description_text_ = ridges_skin_text("root/shop_screen_farm/desc/@ridge");
    const std::shared_ptr<Farm> farm = game_->current_farm();
    ridge_price_ = effective_buy_price(farm ? base_ridge_price(farm->location()) : 0, game_->skills());
    vexlo::Skin* skin = vexlo::skin();
    picture_ = skin ? skin->image("root/obstacles/ridge_00") : nullptr;

    // The buttons are bound again to the new nodes of their beds below; one
    // whose bed has no node now must not keep a released node.
    if (plant_button_)
        plant_button_->set_on_click(nullptr);
    if (sell_button_)
        sell_button_->set_on_click(nullptr);
    nodes_.clear();
    if (!farm)
        return;
    for (const std::shared_ptr<Ridge>& ridge : farm->ridges()) {
        const Vegetation* plant = ridge->vegetation();
        // The meaning of a node's price depends on its bed: for a planted bed it is what selling
        // the plant brings in, otherwise what a bed costs. sell_vegetation and perform rely on
        // this.
        const int price = plant ? effective_sell_price(*plant, game_->skills()) : ridge_price_;
        nodes_.push_back(std::make_shared<ShopRidgeNode>(ridge.get(), price, true));
        // The sign stays with its bed through the rebuild; only the node behind its handler is
        // exchanged.
        if (ridge.get() == plant_ridge_ && plant_button_)
            bind_plant_button(*nodes_.back());
        if (ridge.get() == sell_ridge_ && sell_button_)
            bind_sell_button(*nodes_.back());
    }
    // Without this mark the list holds installed beds only. build_ridge_button then finds no bed
    // to offer and hides its sign.
    if (!game_->has_mark("shop_ridges"))
        return;
    const std::string& location = game_->current_place().location;
    if (!location.empty())
        game_->tutorials().queue_hint("shop_" + location, "new_ridge");
    for (const std::shared_ptr<Ridge>& ridge : farm->uninstalled_ridges()) {
        nodes_.push_back(std::make_shared<ShopRidgeNode>(ridge.get(), ridge_price_, false));
        // The chosen bed stays chosen through a rebuild as long as it is still for sale and its
        // sign hangs by it.
        if (ridge.get() == ridge_ridge_)
            candidate_node_ = nodes_.back().get();
    }
}

std::string RidgesShopItem::looks_path() const {
    return "root/locations/" + game_->current_place().location + "/shop_control/click_obj_buttons/ridges";
}

math::Point2<int> RidgesShopItem::cursor_point() const {
    GameSession* session = game_->session();
    App* app = session ? session->app() : nullptr;
    return app ? app->farm_screen_system().input().cursor_position() : math::Point2<int>();
}

vexlo::ScreenSystem* RidgesShopItem::screen_system() const {
    GameSession* session = game_->session();
    App* app = session ? session->app() : nullptr;
    return app ? &app->farm_screen_system() : nullptr;
}

// Finds the shared pointer behind a plain reference, so that a caller can keep the node past the
// next refresh. Null when the node is no longer in the list.
std::shared_ptr<ShopRidgeNode> RidgesShopItem::shared_node(const ShopRidgeNode& node) const {
    for (const auto& candidate : nodes_)
        if (candidate.get() == &node)
            return candidate;
    return nullptr;
}

void RidgesShopItem::build_buttons(ShopControl& panel) {
    if (nodes_.empty())
        return;
    // Set before the builders run, because each of them returns at once without a panel. With an
    // empty list it stays unset.
    shop_control_ = &panel;
    build_plant_button();
    build_sell_button();
    build_ridge_button();
}

// Needs both the sign and button_looks_. make_holder provides them, which is why the builders call
// it first.
void RidgesShopItem::choose_plant_background() {
    const char* picture = can_afford_any_vegetation() ? "buy_veg_img" : "cant_buy_veg_img";
    plant_holder_->set_background(ResourceManager::instance()->image("shop", button_looks_->value(picture, "")));
}

void RidgesShopItem::choose_ridge_background() {
    const char* picture = game_->money() >= ridge_price_ ? "buy_rig_img" : "cant_buy_rig_img";
    ridge_holder_->set_background(ResourceManager::instance()->image("shop", button_looks_->value(picture, "")));
}

// The handler refers to the node without owning it. It must therefore be replaced or cleared
// before the node goes, as refresh does.
void RidgesShopItem::bind_plant_button(ShopRidgeNode& node) {
    plant_ridge_ = node.ridge();
    plant_button_->set_on_click([this, &node] { on_plant_button(node); });
}

void RidgesShopItem::bind_sell_button(ShopRidgeNode& node) {
    sell_ridge_ = node.ridge();
    sell_button_->set_on_click([this, &node] { on_sell_button(node); });
}

void RidgesShopItem::set_sell_price(const Vegetation& plant) {
    sell_price_text_->spot().set_text(price_line(price_with_delimiter(effective_sell_price(plant, game_->skills()))));
}

void RidgesShopItem::set_ridge_price_text() {
    ridge_price_text_->spot().set_text(price_line(price_with_delimiter(ridge_price_)));
}

std::shared_ptr<ShopButtonCtrl> RidgesShopItem::make_holder() {
    auto holder = std::make_shared<ShopButtonCtrl>();
    shop_control_->add_child(*holder);
    // The looks are shared by the signs and made once, with the location that was current at that
    // moment.
    if (!button_looks_)
        button_looks_ = std::make_shared<vexlo::VexloPropertyHolder>(looks_path(), false);
    return holder;
}

// Serves both to create the sign and, in later calls, to move it to the first empty bed. The
// button and holder are made only once; the bed, handler, place and visibility are settled anew
// each time.
void RidgesShopItem::build_plant_button() {
    if (!shop_control_)
        return;
    const bool first = !plant_holder_;
    if (first) {
        plant_holder_ = make_holder();
        choose_plant_background();
        plant_button_ = make_button(*plant_holder_, looks_path() + "/buy_veg", "buy_veg");
    }
    ShopRidgeNode* node = first_empty_node();
    // Cleared first, so that with no empty bed left the sign does not keep serving the previous
    // one.
    plant_ridge_ = nullptr;
    if (node)
        bind_plant_button(*node);
    // Comes before the placing, because holder_place needs the size that fill_holder gives the
    // sign.
    if (first)
        fill_holder(*plant_holder_, plant_button_, nullptr);
    if (node)
        place_button_holder(*plant_holder_, *node, first);
    plant_holder_->set_visible(node && farm_sells_vegetation());
}

void RidgesShopItem::build_sell_button() {
    if (!shop_control_)
        return;
    const bool first = !sell_holder_;
    if (first) {
        sell_holder_ = make_holder();
        sell_holder_->set_background(
            ResourceManager::instance()->image("shop", button_looks_->value("sell_veg_img", "")));
        sell_button_ = make_button(*sell_holder_, looks_path() + "/sell_veg", "sell_veg");
        sell_price_text_ = make_price_text(*sell_holder_, looks_path() + "/sell_veg_price");
    }
    // The same pattern as in build_plant_button, for the first planted bed. The price text is set
    // before the sign is filled and placed.
    ShopRidgeNode* node = first_planted_node();
    sell_ridge_ = nullptr;
    if (node) {
        bind_sell_button(*node);
        set_sell_price(*node->ridge()->vegetation());
    }
    if (first)
        fill_holder(*sell_holder_, sell_button_, sell_price_text_.get());
    if (node)
        place_button_holder(*sell_holder_, *node, first);
    sell_holder_->set_visible(node && game_->has_mark("shop_vegetation"));
}

void RidgesShopItem::build_ridge_button() {
    if (!shop_control_)
        return;
    const bool first = !ridge_holder_;
    if (first) {
        ridge_holder_ = make_holder();
        choose_ridge_background();
        ridge_button_ = make_button(*ridge_holder_, looks_path() + "/buy_ridge", "buy_ridge");
        ridge_price_text_ = make_price_text(*ridge_holder_, looks_path() + "/buy_ridge_price");
    }
    ShopRidgeNode* node = first_uninstalled_node();
    // Replaces whatever bed was the candidate until now, so that the bed perform buys is the one
    // the sign hangs by.
    candidate_node_ = node;
    ridge_ridge_ = nullptr;
    if (node) {
        ridge_ridge_ = node->ridge();
        // Holds no node, unlike the handlers of the other signs: the purchase reads
        // candidate_node_ at the moment it is made.
        ridge_button_->set_on_click([this] { on_ridge_button(); });
        set_ridge_price_text();
    }
    if (first)
        fill_holder(*ridge_holder_, ridge_button_, ridge_price_text_.get());
    if (node)
        place_button_holder(*ridge_holder_, *node, first);
    ridge_holder_->set_visible(node != nullptr);
}

// A new sign is put in place at once; one already standing is given a target instead, towards
// which its own update takes it.
void RidgesShopItem::place_button_holder(ShopButtonCtrl& holder, const ShopRidgeNode& node, bool at_once) {
    const math::Point2<int> target = holder_place(holder, node);
    if (at_once)
        holder.set_position(target);
    else
        holder.set_target(target);
}

// Condenses the state of the plants into one number, so that update can notice a change cheaply. A
// bare bed contributes 0 and a plant its hanging products plus one, so a plant with no flowers (1)
// still differs from no plant (0). The multiplication after each step makes the order count:
// flowers 2 and 3 on two beds do not give the same steps as 3 and 2.
uint64_t RidgesShopItem::plants_signature() const {
    uint64_t signature = 1469598103934665603u;
    for (const auto& node : nodes_) {
        const Vegetation* plant = node->ridge()->vegetation();
        const uint64_t part = plant ? plant->products().hanging_products().size() + 1 : 0;
        signature = (signature ^ part) * 1099511628211u;
    }
    return signature;
}

// Recomputes the places of the visible signs without changing which beds they serve. The node is
// searched by its bed, because the list may have been rebuilt since the sign was bound.
void RidgesShopItem::place_signs_again() {
    const auto again = [this](ShopButtonCtrl* holder, const Ridge* ridge) {
        if (holder == nullptr || ridge == nullptr || !holder->is_visible())
            return;
        for (const auto& node : nodes_)
            if (node->ridge() == ridge) {
                place_button_holder(*holder, *node, false);
                return;
            }
    };
    again(plant_holder_.get(), plant_ridge_);
    again(sell_holder_.get(), sell_ridge_);
    again(ridge_holder_.get(), ridge_ridge_);
}

ShopRidgeNode* RidgesShopItem::first_empty_node() const {
    for (const auto& node : nodes_)
        if (node->is_installed() && !node->ridge()->vegetation())
            return node.get();
    return nullptr;
}

ShopRidgeNode* RidgesShopItem::first_planted_node() const {
    for (const auto& node : nodes_)
        if (node->is_installed() && node->ridge()->vegetation())
            return node.get();
    return nullptr;
}

ShopRidgeNode* RidgesShopItem::first_uninstalled_node() const {
    for (const auto& node : nodes_)
        if (!node->is_installed())
            return node.get();
    return nullptr;
}

bool RidgesShopItem::update(float dt) {
    for (const auto& node : nodes_)
        node->update(dt);
    // The result reports only the plant balloon's content. Moving signs and running animations do
    // not make it true.
    const bool changed = balloon_content_ && balloon_content_->update(dt);
    animations_.update(dt);
    if (plant_holder_ && sell_holder_ && ridge_holder_) {
        plant_holder_->update(dt);
        sell_holder_->update(dt);
        ridge_holder_->update(dt);
    }
    // A sign stands by its bed as the bed is now: the day's last flowers may leave the plants for the
    // crate after the signs were placed.
    if (const uint64_t plants = plants_signature(); plants != placed_plants_) {
        // Remembered so that the placing, which measures the beds and fixtures for each sign, runs
        // only when the plants have changed.
        placed_plants_ = plants;
        place_signs_again();
    }
    // The backgrounds follow the money, read again only when it changed.
    if (game_->money() != last_money_) {
        if (plant_holder_ && button_looks_)
            choose_plant_background();
        if (ridge_holder_ && button_looks_)
            choose_ridge_background();
        // Stored even while no sign exists yet: the builders choose the background from the
        // current money themselves.
        last_money_ = game_->money();
    }
    return changed;
}

void RidgesShopItem::draw(Kavo::Graphics& g) {
    // All beds are drawn before the first plant, so a plant that reaches over a neighbouring bed
    // is not covered by it. The animations come last and lie on top.
    for (const auto& node : nodes_)
        node->draw_ridge(g);
    for (const auto& node : nodes_)
        node->draw_vegetation(g);
    animations_.draw(g);
}

ShopRidgeNode* RidgesShopItem::node_at(const math::Point2<int>& point) const {
    // Where two circles overlap, the earlier node wins. refresh puts the installed beds first, so
    // they win over beds for sale.
    for (const auto& node : nodes_) {
        if (node->hits(point))
            return node.get();
    }
    return nullptr;
}

// More than a test: a hit also makes the bed the hovered one and brings the matching sign to it,
// with its handler or price. A miss leaves the hovered bed as it was; on_deselect is what clears
// it.
bool RidgesShopItem::hit_test(const math::Point2<int>& point) {
    ShopRidgeNode* node = node_at(point);
    if (!node)
        return false;
    // on_deselect also forgets the hovered node, so it must run before the new one is stored.
    if (node != hovered_node_)
        on_deselect();
    hovered_node_ = node;
    Vegetation* plant = node->ridge()->vegetation();
    if (node->is_installed() && !plant) {
        if (plant_holder_) {
            place_button_holder(*plant_holder_, *node, false);
            bind_plant_button(*node);
        }
    } else if (node->is_installed()) {
        if (sell_holder_) {
            place_button_holder(*sell_holder_, *node, false);
            bind_sell_button(*node);
            set_sell_price(*plant);
        }
    } else {
        // Chosen even while there is no sign, since a press on the bed itself also buys the
        // candidate.
        candidate_node_ = node;
        if (ridge_holder_) {
            place_button_holder(*ridge_holder_, *node, false);
            ridge_ridge_ = node->ridge();
            set_ridge_price_text();
        }
    }
    return true;
}

bool RidgesShopItem::farm_sells_vegetation() const {
    const std::shared_ptr<Farm> farm = game_->current_farm();
    return farm && !farm->buy_vegetation_set().empty();
}

bool RidgesShopItem::can_afford_any_vegetation() const {
    const std::shared_ptr<Farm> farm = game_->current_farm();
    if (!farm)
        return false;
    // A throwaway plant is made for each kind to ask its price with the player's skills. The first
    // one within the money ends the search, and exactly enough money will do. A farm with an empty
    // set gives false.
    for (const std::string& kind : farm->buy_vegetation_set()) {
        Vegetation plant;
        plant.set_kind(kind);
        if (effective_buy_price(plant, game_->skills()) <= game_->money())
            return true;
    }
    return false;
}

int RidgesShopItem::cursor_kind() const {
    if (!hovered_node_)
        return 1;
    if (!hovered_node_->is_installed())
        return 7;
    const Ridge& ridge = *hovered_node_->ridge();
    if (!ridge.veg_name().empty())
        return 1;
    // Asked before looking for a plant, so on a farm that sells plants a planted bed gives 7 as
    // well. The 8 is reached only where the farm sells none.
    if (farm_sells_vegetation())
        return 7;
    if (game_->has_mark("shop_vegetation") && ridge.vegetation())
        return 8;
    return 1;
}

// Works on the node that hit_test stored, so it has an effect only after a hit. For an installed
// bed at most one of the plant and sell signs becomes visible, depending on whether something
// grows there; a bed with a veg_name of its own shows neither.
void RidgesShopItem::on_select() {
    if (!hovered_node_)
        return;
    hovered_node_->select();
    if (!hovered_node_->is_installed())
        return;
    const Ridge& ridge = *hovered_node_->ridge();
    const bool free_bed = ridge.veg_name().empty();
    if (sell_holder_)
        sell_holder_->set_visible(game_->has_mark("shop_vegetation") && free_bed && ridge.vegetation());
    if (plant_holder_)
        plant_holder_->set_visible(free_bed && !ridge.vegetation());
}

void RidgesShopItem::on_deselect() {
    if (hovered_node_)
        hovered_node_->deselect();
    hovered_node_ = nullptr;
}

bool RidgesShopItem::selected_ridge_position(math::Point2<int>& out) const {
    // Without a bed for the plant sign, out is left untouched.
    if (!plant_ridge_)
        return false;
    out = plant_ridge_->position();
    return true;
}

Kavo::Rect RidgesShopItem::planting_area() const {
    Kavo::Rect area;
    // Empty parts are skipped and the first real one is taken as it is; a union with the empty
    // start could stretch the area to the origin.
    const auto add = [&area](const Kavo::Rect& part) {
        if (part.mWidth > 0 && part.mHeight > 0)
            area = area.mWidth > 0 ? area.Union(part) : part;
    };
    for (const auto& node : nodes_) {
        const Ridge& ridge = *node->ridge();
        if (!node->is_installed() || ridge.vegetation() || !ridge.veg_name().empty())
            continue;
        add(picture_area(ridge));
        if (plant_holder_ && plant_holder_->is_visible() && node->ridge() == plant_ridge_) {
            // The place the sign is meant to have, not where it happens to be while moving, so the
            // area does not shift with the movement.
            const math::Point2<int> at = holder_place(*plant_holder_, *node);
            add({at.x(), at.y(), plant_holder_->dimensions().width(), plant_holder_->dimensions().height()});
        }
    }
    return area;
}

Kavo::Rect RidgesShopItem::ridge_sign_area() const {
    if (!ridge_holder_ || !ridge_holder_->is_visible() || !ridge_ridge_)
        return {};
    for (const auto& node : nodes_) {
        // A bed kept for a kind of its own is not for sale: its sign stands off the screen.
        if (node->ridge() != ridge_ridge_ || !ridge_ridge_->veg_name().empty())
            continue;
        // The place the sign stands on or fades towards, on the panel.
        const math::Point2<int> at = holder_place(*ridge_holder_, *node);
        const vexlo::Control* panel = ridge_holder_->parent();
        const math::Point2<int> corner = panel ? panel->absolute_position() : math::Point2<int>(0, 0);
        // holder_place answers in the panel's coordinates, so the panel's corner is added: a place
        // of (340, 364) on a panel at (0, 50) gives (340, 414).
        return {corner.x() + at.x(), corner.y() + at.y(), ridge_holder_->dimensions().width(),
                ridge_holder_->dimensions().height()};
    }
    return {};
}

bool RidgesShopItem::has_open_popup() const { return balloon_ && balloon_->is_shown(); }

bool RidgesShopItem::click(ShopControl& panel) {
    if (!hovered_node_)
        return true;
    // The state of the hovered bed picks the answer: sell dialog for a planted bed, plant balloon
    // for an empty one if the farm sells plants, purchase dialog for a bed for sale. The called
    // methods check the marks and kept beds themselves and may open nothing.
    const math::Point2<int> point = cursor_point();
    if (hovered_node_->is_installed() && hovered_node_->ridge()->vegetation())
        show_sell_dialog(*hovered_node_, point, panel);
    else if (hovered_node_->is_installed() && farm_sells_vegetation())
        show_plant_balloon(point);
    else if (!hovered_node_->is_installed())
        show_ridge_dialog(point, panel);
    // The trade may have rebuilt the nodes and forgotten the hovered one.
    if (hovered_node_)
        hovered_node_->deselect();
    return true;
}

void RidgesShopItem::on_plant_button(ShopRidgeNode& node) {
    // The sign may be pressed while no bed is hovered. The balloon and the later trade work on
    // hovered_node_, so it is set to the sign's bed here.
    hovered_node_ = &node;
    show_plant_balloon(cursor_point());
}

void RidgesShopItem::on_sell_button(ShopRidgeNode& node) {
    hovered_node_ = &node;
    if (shop_control_)
        show_sell_dialog(node, cursor_point(), *shop_control_);
}

void RidgesShopItem::on_ridge_button() {
    if (shop_control_)
        show_ridge_dialog(cursor_point(), *shop_control_);
}

void RidgesShopItem::open_dialog(const math::Point2<int>& point, ShopControl& panel) {
    // The pointer is in window coordinates, the animation in the panel's.
    const math::Point2<int> corner = panel.absolute_position();
    // A pointer at (420, 310) over a panel at (100, 50) gives (320, 260). The point is kept
    // because close_dialog and cancel_sell shrink the dialog back to it.
    popup_origin_ = {point.x() - corner.x(), point.y() - corner.y()};
    animations_.add(grow_popup(panel, *dialog_, popup_origin_));
}

void RidgesShopItem::capture_and_shrink(const math::Point2<int>& point) {
    // A dialog without a parent is not on the panel, so there is nothing to shrink. This also
    // makes a second close harmless.
    if (dialog_ && dialog_->parent())
        animations_.add(shrink_popup(*dialog_, point));
}

void RidgesShopItem::show_ridge_dialog(const math::Point2<int>& point, ShopControl& panel) {
    const vexlo::TextParams params{{L"%price%", price_with_delimiter(ridge_price_)}};
    dialog_ = std::make_shared<vexlo::Tooltip>(dialog_frame);
    auto content = std::make_shared<BuyShopItemControl>(
        picture_, name_text_, vexlo::skin()->text_with("root/shop_screen_farm/buy_item_price/@text", params),
        description_text_);
    // Short of money now, the dialog offers no buy button.
    if (game_->money() >= ridge_price_)
        content->set_buy_handler([this] { perform(); });
    content->set_cancel_handler([this] { close_dialog(); });
    dialog_->set_content(content);
    open_dialog(point, panel);
}

void RidgesShopItem::perform() {
    // Checked again although the dialog tested the money: the candidate and the sum may have
    // changed since it opened.
    const std::shared_ptr<Farm> farm = game_->current_farm();
    if (!candidate_node_ || !farm || game_->money() < candidate_node_->price())
        return;
    for (const std::shared_ptr<Ridge>& ridge : farm->uninstalled_ridges()) {
        if (ridge.get() == candidate_node_->ridge()) {
            // install_ridge takes the shared pointer, hence the search by address. The loop ends
            // right after it, since installing may change the list being walked.
            farm->install_ridge(ridge);
            break;
        }
    }
    // Must come before refresh, which releases the candidate whose price is read here.
    game_->add_money(-candidate_node_->price());
    on_deselect();
    refresh();
    // Moves the sign on to the next bed for sale, or hides it when none is left.
    build_ridge_button();
    // The new bed is empty, so a hidden plant sign may have a place again. A visible one stays
    // with its bed; refresh has already bound it anew.
    if (plant_holder_ && !plant_holder_->is_visible())
        build_plant_button();
    close_dialog();
}

void RidgesShopItem::close_dialog() { capture_and_shrink(popup_origin_); }

void RidgesShopItem::show_sell_dialog(ShopRidgeNode& node, const math::Point2<int>& point, ShopControl& panel) {
    Ridge& ridge = *node.ridge();
    // A shared pointer, captured by the sell handler below, so that the plant outlives its removal
    // from the bed during the sale.
    const std::shared_ptr<Vegetation> plant = ridge.vegetation_ptr();
    // Three refusals: selling is not yet unlocked by the mark, the bed is kept for a kind of its
    // own, or nothing grows on it.
    if (!game_->has_mark("shop_vegetation") || !ridge.veg_name().empty() || !plant)
        return;
    // Unlike the shop's other prices, without the thousands separator.
    const vexlo::TextParams params{{L"%price%", std::to_wstring(node.price())}};
    dialog_ = std::make_shared<vexlo::Tooltip>(dialog_frame);
    auto content = std::make_shared<SellShopVegetation>(
        plant->image(), ridges_skin_text("root/item_names/@" + plant->name()),
        vexlo::skin()->text_with("root/shop_screen_farm/sell_item_price/@text", params));
    content->set_sell_handler([this, plant] { sell_vegetation(*plant); });
    content->set_cancel_handler([this] { cancel_sell(); });
    dialog_->set_content(content);
    open_dialog(point, panel);
}

// Sells at the price stored in the hovered node, so the node that opened the dialog must still be
// the hovered one.
void RidgesShopItem::sell_vegetation(Vegetation& plant) {
    if (!hovered_node_)
        return;
    vexlo::play_sound("data/sounds/vegetation_sell");
    if (dialog_ && dialog_->parent()) {
        const math::Point2<int> corner = dialog_->parent()->absolute_position();
        const math::Point2<int> pointer = cursor_point();
        // After a sale the dialog shrinks towards the pointer, while a cancelled one returns to
        // the point it grew from.
        capture_and_shrink({pointer.x() - corner.x(), pointer.y() - corner.y()});
    }
    // Credited before on_deselect and refresh, which forget and release the node holding the
    // price.
    game_->add_money(hovered_node_->price());
    // The plant leaves its bed first, so that the node made by refresh sees an empty bed.
    if (Ridge* ridge = plant.ridge())
        ridge->remove_vegetation();
    game_->remove_spent_items();
    on_deselect();
    refresh();
    if (plant_holder_ && !plant_holder_->is_visible())
        build_plant_button();
    // Hidden even if other beds are planted. It shows again when a planted bed is selected, or
    // when buying a plant rebuilds it.
    if (sell_holder_)
        sell_holder_->hide();
}

void RidgesShopItem::cancel_sell() { capture_and_shrink(popup_origin_); }

void RidgesShopItem::show_plant_balloon(const math::Point2<int>& point) {
    // Refuses an installed bed with a veg_name of its own, the beds whose signs holder_place sends
    // off the screen.
    if (!hovered_node_ || (hovered_node_->is_installed() && !hovered_node_->ridge()->veg_name().empty()))
        return;
    const std::shared_ptr<Farm> farm = game_->current_farm();
    if (!farm)
        return;
    if (shop_control_)
        shop_control_->drop_first_vegetation_hint();
    balloon_content_.reset();
    balloon_ = std::make_shared<vexlo::Tooltip>(balloon_frame);
    // Bound now: the strip keeps its node alive however the list changes meanwhile.
    const std::shared_ptr<ShopRidgeNode> node = shared_node(*hovered_node_);
    if (!node)
        return;
    balloon_content_ = std::make_shared<BuyVegetationControl>(
        *farm, [this, node](const std::shared_ptr<Vegetation>& plant) { buy_vegetation(plant, *node); },
        [this] { close_balloon(); });
    balloon_->set_content(balloon_content_);
    // Placed after the content is set, because the position depends on the balloon's size.
    place_balloon_above(*balloon_, point);
    if (vexlo::ScreenSystem* screens = screen_system())
        screens->show_tooltip(balloon_);
}

// The node stays valid through the refresh below: the strip's handler holds it by a shared
// pointer, and balloon_content_ keeps the strip after the balloon is hidden.
void RidgesShopItem::buy_vegetation(const std::shared_ptr<Vegetation>& plant, ShopRidgeNode& node) {
    game_->set_mark("first_vegetation");
    game_->tutorials().queue_hint("shop_location_1", "start_day");
    vexlo::play_sound("data/sounds/vegetation_buy");
    close_balloon();
    // The plant goes into the game's items and onto the bed, and bed and plant are linked in both
    // directions. sell_vegetation finds the bed through the plant's side of that link.
    game_->add_item(plant);
    node.ridge()->set_vegetation(plant);
    plant->set_ridge(node.ridge());
    // Paid before refresh, so nothing rebuilt below works from the old sum. The price includes the
    // player's skills, as in can_afford_any_vegetation.
    game_->add_money(-effective_buy_price(*plant, game_->skills()));
    on_deselect();
    refresh();
    // The plant button leaves the bed just planted for the next empty one, or goes.
    if (plant_holder_)
        build_plant_button();
    // A hidden sell sign can now serve a planted bed. A visible one is left with the bed it has.
    if (sell_holder_ && !sell_holder_->is_visible())
        build_sell_button();
}

void RidgesShopItem::close_balloon() {
    if (vexlo::ScreenSystem* screens = screen_system())
        screens->hide_tooltip();
}

// Puts the balloon up and to the left of the pointer, and mirrors it where that does not fit. The
// horizontal side is settled first; the vertical flip then keeps whichever x was chosen.
void place_balloon_above(vexlo::Tooltip& balloon, const math::Point2<int>& pointer) {
    const math::Dimensions2<int> size = balloon.dimensions();
    const int half_border = balloon.borders().right / 2;
    // With a width of 200 and a right border of 40, half_border is 20, so a pointer at x 300 puts
    // the left edge at 120 and the right edge at 320, 20 past the pointer.
    const math::Point2<int> above(pointer.x() - size.width() + half_border,
                                  pointer.y() + balloon_tail_overlap - size.height() + 1);
    balloon.set_position(above);
    const bool over_panel =
        status_panel_area().Intersects(Kavo::Rect(above.x(), above.y(), size.width(), size.height()));
    // Past the left edge, or over the status panel: mirrored to the right of the point when it fits there.
    const int right = pointer.x() - half_border;
    // With the same sizes a pointer at x 100 would start the balloon at -80. Mirrored, it starts
    // at 80 and ends at 280, which fits. If the right side has no room either, the first place
    // stays.
    if ((above.x() < 0 || over_panel) && right + size.width() <= screen_width) {
        balloon.flip_horizontally();
        balloon.set_position({right, above.y()});
    }
    // Past the top edge (a point high up, a sign over its bed's flowers): below the point, its tail up.
    if (above.y() < 0) {
        // Reads the x back from the balloon, because the mirroring above may have moved it.
        balloon.flip_vertically();
        balloon.set_position({balloon.position().x(), pointer.y() - balloon_tail_overlap});
    }
}

} // namespace tarvo::verdel
