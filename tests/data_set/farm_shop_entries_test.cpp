// The farm shop's well, barrel and box on the campaign's data: every farm
// lists them, and once their marks are set each offers its next purchase with
// pictures, texts and balloons that resolve. The first farm's shop field is
// written as farm_shop.png into the build's screenshot folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "tarvo/code_page.h"
#include "tarvo/properties/property_text.h"
#include "tarvo/vexlo/gui/string_button.h"
#include "tarvo/vexlo/xml_node_reader.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product_storage_shop_item.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/items/water_storage_shop_item.h"
#include "verdel/items/well_shop_item.h"
#include "verdel/model/game.h"
#include "verdel/model/game_documents.h"
#include "verdel/model/resource_manager.h"

namespace {

using namespace tarvo;

const std::vector<std::string> kLocations = {"location_1", "location_2", "location_3", "location_4", "location_5"};

std::vector<std::string> shop_list(const std::string& location) {
    const auto node = vexlo::xml::find_node(verdel::location_xml(location), "farm/shop/buy");
    const auto* items = node ? node->attribute("items") : nullptr;
    return items ? properties::split_semicolon_list(to_narrow_string(items->value())) : std::vector<std::string>{};
}

template <class Entry>
std::shared_ptr<Entry> listed(const ScriptedShopPanel& panel) {
    for (const auto& item : panel.entries)
        if (auto entry = std::dynamic_pointer_cast<Entry>(item))
            return entry;
    return nullptr;
}

// A balloon as the panel would show it: a background, and the button's label.
void expect_balloon(verdel::ControlsHolder* holder, vexlo::StringButton* button, const std::string& what) {
    ASSERT_NE(holder, nullptr) << what;
    EXPECT_TRUE(holder->is_visible()) << what;
    EXPECT_NE(holder->background(), nullptr) << what;
    ASSERT_NE(button, nullptr) << what;
    EXPECT_EQ(button->label().find(L"root/"), std::wstring::npos) << what << ": the label is a key";
    EXPECT_NE(button->current_image(), nullptr) << what;
}

void draw_balloon(Kavo::Graphics& g, verdel::ControlsHolder& holder, vexlo::StringButton& button) {
    if (!holder.is_visible())
        return;
    const math::Point2<int> at = holder.position();
    if (holder.background())
        g.DrawImage(holder.background(), at.x(), at.y());
    if (Kavo::MemoryImage* label = button.current_image())
        g.DrawImage(label, at.x() + button.position().x(), at.y() + button.position().y());
}

using FarmShopEntries = CampaignFixture;

TEST_F(FarmShopEntries, EveryFarmsShopOffersTheWellTheBarrelAndTheBox) {
    verdel::Game game("adventure");
    for (const char* mark : {"shop_well", "shop_barrel", "shop_box"})
        game.set_mark(mark);
    game.set_money(120); // the barrel, not the well
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    for (const std::string& location : kLocations) {
        SCOPED_TRACE(location);
        game.set_location(location);
        const std::vector<std::string> names = shop_list(location);
        for (const char* name : {"well", "water_storage", "product_storage"})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        ScriptedShopPanel panel;
        panel.load(game, game.shop_items(), names);

        const auto well = listed<verdel::WellShopItem>(panel);
        ASSERT_NE(well, nullptr);
        EXPECT_TRUE(well->is_available());
        EXPECT_NE(well->picture(), nullptr);
        EXPECT_GT(well->price(), 0);
        EXPECT_EQ(well->title().find(L"root/"), std::wstring::npos);
        EXPECT_EQ(well->description().find(L"root/"), std::wstring::npos);
        expect_balloon(well->balloon().get(), well->button().get(), "well");

        const auto barrel = listed<verdel::WaterStorageShopItem>(panel);
        ASSERT_NE(barrel, nullptr);
        ASSERT_NE(barrel->next_picture(), nullptr);
        EXPECT_NE(barrel->picture(), nullptr);
        EXPECT_EQ(barrel->next_price_text()->spot().text().find(L'%'), std::wstring::npos);
        expect_balloon(barrel->next_balloon().get(), barrel->next_button().get(), "barrel");

        const auto box = listed<verdel::ProductStorageShopItem>(panel);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->next_picture(), nullptr);
        EXPECT_NE(box->picture(), nullptr);
        expect_balloon(box->next_balloon().get(), box->next_button().get(), "box");
        ASSERT_NE(box->sell_balloon().holder, nullptr);
        EXPECT_NE(box->sell_balloon().holder->background(), nullptr);

        if (location != "location_1")
            continue;
        Kavo::Graphics g(&frame);
        if (Kavo::Image* ground = verdel::ResourceManager::instance()->image(location, "data/game/farms/" + location))
            g.DrawImage(ground, 0, 0);
        for (const auto& entry : panel.entries)
            entry->draw(g);
        draw_balloon(g, *well->balloon(), *well->button());
        draw_balloon(g, *barrel->next_balloon(), *barrel->next_button());
        draw_balloon(g, *box->next_balloon(), *box->next_button());
    }
    EXPECT_TRUE(write_screenshot(frame, "farm_shop.png"));
}

} // namespace
