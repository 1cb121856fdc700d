// The farm shop's well, barrel and box on the campaign's data: every farm
// lists them, and once their marks are set each offers its next purchase with
// pictures, texts and balloon looks that resolve. The first farm's shop field
// (the entries and their balloons' backgrounds) is written as farm_shop.png
// into the build's screenshot folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data_set/campaign_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "tarvo/properties/property_manager.h"
#include "tarvo/properties/property_text.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/xml/xml_node_reader.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product_storage_shop_item.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/items/well_shop_item.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/resource_manager.h"

namespace {

using namespace tarvo;

const std::vector<std::string> kShopLocations = {"location_1", "location_2", "location_3", "location_4", "location_5"};

// Splits the "items" attribute of the location's farm/shop/buy node at its semicolons. A missing
// node or attribute gives an empty list, so the test reports each absent name instead of following
// a null pointer.
std::vector<std::string> shop_list(const std::string& location) {
    const auto node = vexlo::xml::find_node(verdel::location_xml(location), "farm/shop/buy");
    const auto* items = node ? node->attribute("items") : nullptr;
    return items ? properties::split_semicolon_list(to_narrow_string(items->value())) : std::vector<std::string>{};
}

// Gives an empty string when either the property set or the property is missing, which the
// callers' comparisons with "" then report as a failure.
std::string shop_language_value(const std::string& path, const std::string& name) {
    const properties::Properties* set = vexlo::language_property_manager()->find_properties(path);
    const properties::Property* property = set ? set->own_property(name) : nullptr;
    return property ? property->value() : "";
}

// A text that comes back equal to its own key is taken as missing, so a real text spelled like its
// key would fail too.
bool shop_text_exists(const std::string& key) { return vexlo::skin()->text(key) != to_wide_string(key); }

// A balloon's looks on the farm: its backgrounds in the resource group
// "shop", its button's place and label; the affordable background, drawn at
// `at` (the balloon's own "position" when none is given).
void check_balloon(Kavo::Graphics& g, const std::string& location, const std::string& name, const char* label,
                   bool priced, const math::Point2<int>* at = nullptr) {
    SCOPED_TRACE(name);
    // The name may itself hold a slash: "water_storage/buy_barrel" leads one level deeper, to
    // click_obj_buttons/water_storage/buy_barrel.
    const std::string path = "root/locations/" + location + "/shop_control/click_obj_buttons/" + name;
    Kavo::Image* background = verdel::ResourceManager::instance()->image("shop", shop_language_value(path, "buy_img"));
    EXPECT_NE(background, nullptr);
    // Only balloons that state a price need the second background and a price font; the water and
    // selling balloons are checked without them.
    if (priced) {
        EXPECT_NE(verdel::ResourceManager::instance()->image("shop", shop_language_value(path, "cant_buy_img")), nullptr);
        EXPECT_NE(shop_language_value(path + "/price", "font"), "");
    }
    EXPECT_NE(shop_language_value(path + "/button", "position"), "");
    EXPECT_TRUE(shop_text_exists(std::string("root/button/") + label + "/@label")) << label;
    // The data's "position" is read only when the caller passes no point, so balloons placed
    // beside a picture don't depend on having one.
    const math::Point2<int> corner = at ? *at : vexlo::read_point(shop_language_value(path, "position"));
    // A missing background has already been recorded by a non-fatal check, so the function goes on
    // to the other looks and has to guard the drawing itself.
    if (background)
        g.DrawImage(background, corner.x(), corner.y());
}

// The balloon's corner is the picture's position plus the "offset" from the data. A picture at
// 300, 200 with an offset of 10, -40 would put it at 310, 160.
math::Point2<int> beside(const verdel::ChangeCapacityObject& picture, const std::string& location,
                         const std::string& name) {
    const math::Vector2<int> offset = vexlo::read_offset(
        shop_language_value("root/locations/" + location + "/shop_control/click_obj_buttons/" + name, "offset"));
    return {picture.position().x() + offset.x(), picture.position().y() + offset.y()};
}

using FarmShopEntries = CampaignFixture;

TEST_F(FarmShopEntries, EveryFarmsShopOffersTheWellTheBarrelAndTheBox) {
    // One game serves all five farms: the marks are set once before the loop, and set_location
    // then moves the same game from farm to farm.
    verdel::Game game("adventure");
    for (const char* mark : {"shop_well", "shop_barrel", "shop_box"})
        game.set_mark(mark);
    // Lives outside the loop because the first farm draws into it and it is saved only after the
    // last farm is done.
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    for (const std::string& location : kShopLocations) {
        SCOPED_TRACE(location);
        game.set_location(location);
        const std::vector<std::string> names = shop_list(location);
        for (const char* name : {"well", "water_storage", "product_storage"})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

        // The cast gives null for an entry of another type as well as for a null one. A failed
        // ASSERT leaves the whole test, so the remaining farms and the screenshot are skipped,
        // whereas the EXPECT checks carry on.
        const auto well = std::dynamic_pointer_cast<verdel::WellShopItem>(find_shop_item(game.shop_items(), "well"));
        ASSERT_NE(well, nullptr);
        EXPECT_TRUE(well->can_buy(game));
        EXPECT_NE(well->picture(), nullptr);
        EXPECT_GT(well->price(), 0);
        EXPECT_TRUE(shop_text_exists("root/item_names/@" + well->well_name()));
        EXPECT_TRUE(shop_text_exists("root/shop_screen_farm/desc/@" + well->well_name()));
        const auto barrel = std::dynamic_pointer_cast<verdel::WaterStorageShopItem>(
            find_shop_item(game.shop_items(), "water_storage"));
        ASSERT_NE(barrel, nullptr);
        // Has to be fatal, because the barrel's balloon is placed below by dereferencing this
        // picture. The box's next picture is held to the same rule.
        ASSERT_NE(barrel->next_picture(), nullptr);
        EXPECT_NE(barrel->picture(), nullptr);
        const auto box = std::dynamic_pointer_cast<verdel::ProductStorageShopItem>(
            find_shop_item(game.shop_items(), "product_storage"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->next_picture(), nullptr);
        EXPECT_NE(box->picture(), nullptr);

        // The other farms run through the same drawing code on a throwaway image, so only
        // location_1 reaches the saved frame.
        Kavo::MemoryImage scratch;
        scratch.Create(800, 600);
        Kavo::Graphics g(location == "location_1" ? &frame : &scratch);
        // The ground goes first, since drawn later it would cover the entries. A farm without this
        // image is drawn without ground and does not fail for it.
        if (Kavo::Image* ground = verdel::ResourceManager::instance()->image(location, "data/game/farms/" + location))
            g.DrawImage(ground, 0, 0);
        // The three pointers have different types, and a braced list in a range loop needs one
        // common type, hence the casts to the base. The entries are drawn before the balloons so
        // that the balloons lie on top.
        for (verdel::ShopItem* entry : {static_cast<verdel::ShopItem*>(well.get()), static_cast<verdel::ShopItem*>(barrel.get()),
                                        static_cast<verdel::ShopItem*>(box.get())})
            entry->draw(g);
        check_balloon(g, location, "well", "buy_well_1", true);
        // The purchase balloons of the barrel and the box follow the next picture on offer, while
        // the well, water and selling balloons stand at the fixed "position" from the data.
        const math::Point2<int> barrel_balloon = beside(*barrel->next_picture(), location, "water_storage/buy_barrel");
        check_balloon(g, location, "water_storage/buy_barrel", "buy_barrel", true, &barrel_balloon);
        check_balloon(g, location, "water_storage/buy_water", "shop_button_buy_water", false);
        const math::Point2<int> box_balloon = beside(*box->next_picture(), location, "product_storage/buy_box");
        check_balloon(g, location, "product_storage/buy_box", "buy_box", true, &box_balloon);
        check_balloon(g, location, "product_storage/sell_prod", "shop_button_sell_prod", false);

        // Each entry's buy dialog, on the board the shop opens it on: its buttons stand clear of
        // its picture.
        for (verdel::ShopItem* entry : {static_cast<verdel::ShopItem*>(well.get()),
                                        static_cast<verdel::ShopItem*>(barrel.get()),
                                        static_cast<verdel::ShopItem*>(box.get())}) {
            // The L"100" is a fixed price text, so the layout is judged with three digits whatever
            // the entry really costs. The picture, title and description are the entry's own.
            auto dialog = std::make_shared<verdel::BuyShopItemControl>(entry->picture(), entry->title(), L"100",
                                                                       entry->description());
            // An empty handler, so the dialog has one set without any purchase being tied to it.
            dialog->set_buy_handler([] {});
            // The board gets its content and its place before the check, so the layout is judged
            // on the finished board with the dialog in it.
            vexlo::Tooltip board("root/buy_shop_item_screen/rubber_back");
            board.set_content(dialog);
            board.set_position({200, 100});
            // Each fault becomes a failure of its own and none is fatal, so one run lists the
            // faults of all three dialogs.
            for (const std::string& fault : check_screen_layout(board, "buy dialog"))
                ADD_FAILURE() << fault;
        }
    }
    EXPECT_TRUE(write_screenshot(frame, "farm_shop.png"));
}

} // namespace
