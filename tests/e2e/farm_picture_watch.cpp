/*
 * Turns what a farm day or the farm shop shows now into named rectangles and hands them to the
 * farm_picture rules, together with the layout check they report to. add_farm_picture is the way
 * in: it finds the farm behind the screen, gathers the clickable objects and the flowers, and for
 * a shop also the signs with what each one serves. Names and boxes tie the lists together: a
 * sign's own object is left out of its neighbours when either is equal, so the same thing must get
 * the same name wherever it is gathered.
 */
#include "e2e/farm_picture_watch.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data_set/farm_picture_rules.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/image.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/controls/well_control.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/obstacle.h"
#include "verdel/farm/product_on_vegetation.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/storages.h"
#include "support/screen_boxes.h"
#include "verdel/farm/vegetation.h"
#include "verdel/farm/visual_object.h"
#include "verdel/items/power_up_object.h"
#include "verdel/items/power_up_shop_item.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/items/storage_shop_item.h"
#include "verdel/items/water.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/items/well_shop_item.h"
#include "verdel/model/game.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/shop_screen_farm.h"

namespace e2e {

namespace {

namespace verdel = tarvo::verdel;
using farm_picture::Area;
using screen_boxes::box_of;

// This overload and the next one join those the using-declaration brings in from screen_boxes, so
// a call picks its box by the type of its argument.
Kavo::Rect box_of(const verdel::ChangeCapacityObject& picture) {
    return {picture.position().x(), picture.position().y(), picture.size().width(), picture.size().height()};
}

Kavo::Rect box_of(const tarvo::vexlo::AnimationSpot& spot) {
    return {spot.position().x(), spot.position().y(), spot.dimensions().width(), spot.dimensions().height()};
}

// The picture of a dynamic obstacle of the farm; empty without one.
Kavo::Rect picture_of(verdel::Farm& farm, const std::string& name) {
    // An empty name means the farm has no such obstacle, so it is not looked up at all.
    const std::shared_ptr<verdel::Obstacle> obstacle = name.empty() ? nullptr : farm.dynamic_obstacle(name);
    if (!obstacle || !obstacle->image())
        return {};
    // The offset moves the picture away from the obstacle's position: at x 100 with an offset of
    // -20 the box starts at x 80.
    return {obstacle->position().x() + obstacle->image_offset().x(),
            obstacle->position().y() + obstacle->image_offset().y(), obstacle->image()->GetWidth(),
            obstacle->image()->GetHeight()};
}

// The bed's picture with what grows on it, flowers included: what its signs serve.
Kavo::Rect reach_of(verdel::Ridge& ridge) {
    // Stays empty when the bed has no picture and nothing drawn grows on it; a sign serving such a
    // bed is then skipped in add_farm_picture.
    Kavo::Rect reach;
    if (const verdel::Obstacle* bed = ridge.obstacle_const(); bed && bed->image())
        reach = {bed->position().x() + bed->image_offset().x(), bed->position().y() + bed->image_offset().y(),
                 bed->image()->GetWidth(), bed->image()->GetHeight()};
    verdel::Vegetation* plant = ridge.vegetation();
    if (const Kavo::MemoryImage* picture = plant ? plant->image() : nullptr) {
        const auto at = verdel::shifted(ridge.position(), plant->image_offset());
        const Kavo::Rect own(at.x(), at.y(), picture->GetWidth(), picture->GetHeight());
        // A bed without a picture must not pull the union towards an empty rectangle, so the
        // plant's box stands alone then. Otherwise a bed at (100, 100) of 60x40 and a plant at
        // (110, 60) of 30x50 give (100, 60) of 60x80.
        reach = reach.mWidth > 0 ? reach.Union(own) : own;
        for (const Kavo::Rect& flower : plant->products().product_areas(at))
            reach = reach.Union(flower);
    }
    return reach;
}

std::vector<Area> flowers_of(verdel::Farm& farm) {
    std::vector<Area> flowers;
    int bed = 0;
    for (const auto& ridge : farm.ridges()) {
        // Counted before the beds without a plant are passed over, so the number in a flower's
        // name is the bed's place in the farm's list.
        ++bed;
        verdel::Vegetation* plant = ridge->is_installed() ? ridge->vegetation() : nullptr;
        if (plant == nullptr)
            continue;
        for (const Kavo::Rect& flower :
             plant->products().product_areas(verdel::shifted(ridge->position(), plant->image_offset())))
            flowers.push_back({"a flower of bed " + std::to_string(bed), flower});
    }
    return flowers;
}

void add(std::vector<Area>& objects, const std::string& what, const Kavo::Rect& box) {
    // An empty box means nothing is drawn, which lets farm_objects pass on what picture_of returns
    // without testing it first.
    if (box.mWidth > 0 && box.mHeight > 0)
        objects.push_back({what, box});
}

// What the player clicks on the farm, as drawn now: the well and its pail (while the farm has them),
// the barrels, the crates and the bought power-ups.
std::vector<Area> farm_objects(verdel::Farm& farm) {
    std::vector<Area> objects;
    if (farm.has_well_control()) {
        add(objects, "the well", picture_of(farm, farm.well_obstacle_name()));
        add(objects, "the well's pail", picture_of(farm, farm.pail_obstacle_name()));
        // The pail can be drawn as an obstacle and as a control; both go in under one name, so
        // they count as the same thing when names are compared.
        if (const verdel::WellControl* pail = farm.well(); pail != nullptr && pail->is_visible())
            add(objects, "the well's pail", box_of(*pail));
    }
    for (int i = 0; i < farm.water_storage().pictures_count(); ++i)
        add(objects, "barrel " + std::to_string(i + 1), box_of(farm.water_storage().picture(i)));
    for (int i = 0; i < farm.product_storage().pictures_count(); ++i)
        add(objects, "crate " + std::to_string(i + 1), box_of(farm.product_storage().picture(i)));
    // A power-up still at level 0 is not on the farm yet; shop_signs adds its figure when the shop
    // offers it.
    for (const verdel::PowerUpObject* power_up : std::initializer_list<const verdel::PowerUpObject*>{
             &farm.owl(), &farm.altar(), &farm.neptun(), &farm.horn(), &farm.clock()})
        if (const auto& spot = power_up->state_animation(); spot && power_up->level() > 0)
            add(objects, "the " + power_up->name(), box_of(*spot));
    return objects;
}

bool looks_dear(const verdel::ControlsHolder& sign) {
    const Kavo::Image* back = sign.background();
    if (back == nullptr)
        return false;
    const std::string& file = back->mFilePath;
    // Keeps the file's name alone, so that a folder's name cannot decide: "signs/cant_buy.png"
    // gives "cant_buy.png". Without a slash find_last_of returns npos, and npos + 1 wraps to 0,
    // which keeps the whole string.
    const std::string name = file.substr(file.find_last_of("/\\") + 1);
    return name.find("dear") != std::string::npos || name.find("cant_buy") != std::string::npos;
}

// A sign of the shop and what it serves; `price` below 0 for a trade that costs nothing.
struct ServedSign {
    // Not owned: it points at a control held by the shop's item, and may be null, which
    // add_farm_picture tests before use.
    const verdel::ControlsHolder* sign;
    Area served;
    int price;
};

// The shop's signs, each with what it serves, and what the shop offers on the field besides
// the farm's objects.
void shop_signs(verdel::ShopControl& shop, std::vector<ServedSign>& signs, std::vector<Area>& offered) {
    verdel::Farm& farm = shop.farm();
    for (const auto& item : shop.items()) {
        if (auto* beds = dynamic_cast<verdel::RidgesShopItem*>(item.get())) {
            int bed = 0;
            for (const auto& node : beds->nodes()) {
                ++bed;
                // The three holders belong to the whole item, not to one bed, so each is listed
                // for the bed it serves at the moment. The bed's own sign carries a price;
                // planting and selling get -1, which keeps them out of the price rule.
                for (const auto* holder :
                     {beds->plant_holder().get(), beds->sell_holder().get(), beds->ridge_holder().get()})
                    if (holder != nullptr && beds->served_ridge(*holder) == node->ridge())
                        signs.push_back({holder,
                                         {"bed " + std::to_string(bed), reach_of(*node->ridge())},
                                         holder == beds->ridge_holder().get() ? beds->price() : -1});
            }
        } else if (auto* power_up = dynamic_cast<verdel::PowerUpShopItem*>(item.get())) {
            const auto& picture = power_up->picture_animation();
            const verdel::PowerUpObject* object = power_up->power_up();
            if (!picture || object == nullptr)
                continue;
            // A bought one is among the farm's objects already.
            const Area figure{"the " + object->name(), box_of(*picture)};
            // Adding a bought one again would list it twice. Its sign is still listed below, and
            // the figure's name matches the one farm_objects gives, so the sign is not measured
            // against its own object.
            if (object->level() == 0)
                offered.push_back(figure);
            signs.push_back({power_up->balloon().get(), figure, power_up->price()});
        } else if (auto* well = dynamic_cast<verdel::WellShopItem*>(item.get())) {
            if (well->nothing_to_buy())
                continue;
            // The same obstacle picture farm_objects uses for "the well", under another name. If
            // both are listed, the equal boxes are what keep the well from counting as a neighbour
            // of its own sign.
            const Area figure{"the well on offer", picture_of(farm, farm.well_obstacle_name())};
            offered.push_back(figure);
            signs.push_back({well->balloon().get(), figure, well->price()});
        } else if (auto* storage = dynamic_cast<verdel::StorageShopItem*>(item.get())) {
            // A null next picture means there is no larger storage to show, so neither a figure
            // nor a sign is added.
            if (const verdel::ChangeCapacityObject* next = storage->next_picture()) {
                const Area figure{"the next " + std::string(dynamic_cast<verdel::WaterStorageShopItem*>(storage)
                                                                ? "barrel"
                                                                : "crate"),
                                  box_of(*next)};
                offered.push_back(figure);
                signs.push_back({storage->next_balloon().get(), figure, storage->price()});
            }
            // The water sign serves the first installed barrel and takes the name farm_objects
            // gives that barrel, so the two match. With no barrel installed there is nothing for
            // it to stand by.
            if (auto* barrels = dynamic_cast<verdel::WaterStorageShopItem*>(storage);
                barrels && !storage->installed_pictures().empty())
                signs.push_back({barrels->water_balloon().holder.get(),
                                 {"barrel 1", box_of(*storage->installed_pictures().front())},
                                 verdel::water_unit_price(*farm.game())});
        }
    }
}

} // namespace

void add_farm_picture(ScreenLayoutCheck& check, tarvo::vexlo::BasicScreen& farm_screen) {
    auto* shop_screen = dynamic_cast<verdel::ShopScreenFarm*>(&farm_screen);
    auto* day = dynamic_cast<verdel::GameScreen*>(&farm_screen);
    // A screen that is neither the shop nor the farm day leaves the farm null, and nothing is
    // checked.
    verdel::Farm* farm = shop_screen ? &shop_screen->shop_panel().farm() : day ? &day->farm() : nullptr;
    if (farm == nullptr)
        return;
    std::vector<Area> objects = farm_objects(*farm);
    std::vector<ServedSign> signs;
    if (shop_screen != nullptr)
        shop_signs(shop_screen->shop_panel(), signs, objects);
    // Runs after shop_signs, which has added the things on offer to the objects, so balloons and
    // flowers must keep clear of those too.
    farm_picture::balloons_clear_of(check, objects);
    farm_picture::flowers_clear_of(check, flowers_of(*farm), objects);
    // Signs come from the shop alone, so this return also guards the use of shop_screen below,
    // which is null on a farm day.
    if (signs.empty())
        return;
    // Whatever a sign could serve: the shop's beds (those for sale too) with their plants and the objects.
    std::vector<Area> servable = objects;
    if (const verdel::RidgesShopItem* beds = shop_screen->shop_panel().ridges_item()) {
        int bed = 0;
        // Numbered from 1 over the same nodes as in shop_signs, so a bed gets the same name in
        // both lists.
        for (const auto& node : beds->nodes())
            servable.push_back({"bed " + std::to_string(++bed), reach_of(*node->ridge())});
    }
    const int money = farm->game()->money();
    for (const ServedSign& sign : signs) {
        // A sign without a parent is not part of the shown screen, and one whose served thing has
        // no picture has nothing to be measured against.
        if (sign.sign == nullptr || sign.sign->parent() == nullptr || !sign.sign->is_visible() ||
            sign.served.box.mWidth <= 0)
            continue;
        const Area drawn{sign.served.what + "'s sign", box_of(*sign.sign)};
        std::vector<Area> others;
        // For a sign serving "bed 2", the bed itself drops out by its name, while "bed 1", "bed 3"
        // and the objects stay as the neighbours it could be mistaken for.
        for (const Area& other : servable)
            if (other.what != sign.served.what && !(other.box == sign.served.box))
                others.push_back(other);
        farm_picture::sign_by_what_it_serves(check, drawn, sign.served, others);
        // A price of 0 is still checked against the money; the -1 of the trades that cost nothing
        // is not.
        if (sign.price >= 0)
            farm_picture::dear_only_when_unpaid(check, drawn.what, looks_dear(*sign.sign), sign.price, money);
    }
}

} // namespace e2e
