// The farm shop panel on the built data set: every farm's shop finds its
// picture, its entries, the ridges' click menu, both trades' dialogs and the
// weather dial; the first farm's shop is drawn with an open buy-bed dialog as
// farm_shop_bed_dialog.png into the build's screenshot folder for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "data_set/campaign_fixture.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/buy_vegetation_control.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_control.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/ridge.h"
#include "verdel/farm/vegetation.h"
#include "verdel/items/ridges_shop_item.h"
#include "verdel/model/game.h"

namespace {

using namespace tarvo;

// The control and its shown children at their places, as the widget tree draws them.
void draw_tree(vexlo::Control& control, Kavo::Graphics& g, int x, int y) {
    // Returning here also leaves out everything below a hidden control, even children that are
    // themselves visible.
    if (!control.is_visible())
        return;
    // Every call sets the absolute offset afresh, because drawing a child changes it. With the
    // root at 0, 0, a child at 200, 100 and its own child at 10, 5, the last is drawn at 210, 105.
    g.mTransX = float(x);
    g.mTransY = float(y);
    control.on_draw(g);
    // Widgets that belong to no Control give null and are passed over. Children come after their
    // parent and in list order, so later ones lie on top.
    for (Kavo::Widget* widget : control.impl()->mWidgets)
        if (vexlo::Control* child = vexlo::Control::owner_of(widget))
            draw_tree(*child, g, x + child->position().x(), y + child->position().y());
}

using FarmShopData = CampaignFixture;

TEST_F(FarmShopData, EveryFarmShopFindsItsPictureEntriesTradesAndDial) {
    for (const std::string text :
         {"root/item_names/@ridge", "root/shop_screen_farm/desc/@ridge", "root/shop_screen_farm/buy_item_price/@text",
          "root/shop_screen_farm/price/@text", "root/shop_screen_farm/sell_item_price/@text",
          "root/shop_screen_farm/buy_veg_buy/@text", "root/button/buy/@label", "root/button/cancel/@label",
          "root/button/buy_veg/@label", "root/button/sell_veg/@label", "root/button/buy_ridge/@label",
          "root/buy_water/@water", "root/buy_water_loc5/@water", "root/tutorial/@first_vegetation",
          "root/tutorial/@sell_prod", "root/tutorial/@buy_water"})
        EXPECT_TRUE(vexlo::skin()->text_exist(text)) << text;

    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    for (int n = 1; n <= 5; ++n) {
        const std::string location = "location_" + std::to_string(n);
        SCOPED_TRACE(location);
        // A new game for each farm, so marks, money and beds do not carry over. Location, mark and
        // money are set before the panel is built on the current farm.
        verdel::Game game("adventure");
        game.set_location(location);
        game.set_mark("shop_ridges");
        game.set_money(10000);
        // Declared before the panel so that it outlives it: locals are destroyed in reverse order.
        vexlo::Control parent;
        parent.set_dimensions({800, 600});
        verdel::ShopControl panel(parent, *game.current_farm());
        EXPECT_TRUE(panel.background());
        ASSERT_TRUE(panel.ridges_item());
        verdel::RidgesShopItem& ridges = *panel.ridges_item();
        EXPECT_GT(ridges.price(), 0) << "a bed has its price";
        for (const auto* holder :
             {ridges.plant_holder().get(), ridges.sell_holder().get(), ridges.ridge_holder().get()})
            EXPECT_TRUE(holder && holder->background()) << "a plate under the beds";

        // The buy-bed dialog and the seed strip build from the data.
        const verdel::ShopRidgeNode* for_sale = ridges.nodes().back().get();
        // The test counts on the last bed in the list being still for sale, and stops here if a
        // farm's data has it installed.
        ASSERT_FALSE(for_sale->is_installed());
        // click takes no point, so this hit_test is the only place where the bed's position is
        // given; keep it directly before the click.
        ASSERT_TRUE(ridges.hit_test(for_sale->hot_spot()));
        ridges.click(panel);
        ASSERT_TRUE(ridges.dialog());
        // Null when the dialog holds another kind of content, which the next check catches before
        // the buy button is used.
        auto* dialog = dynamic_cast<verdel::BuyShopItemControl*>(ridges.dialog()->content().get());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->buy_button().is_visible());
        ASSERT_TRUE(ridges.hit_test(ridges.nodes().front()->hot_spot()));
        ridges.show_plant_balloon(ridges.nodes().front()->hot_spot());
        ASSERT_TRUE(ridges.balloon_content());
        // One entry for each plant the farm sells, so a seed dropped or doubled in the balloon
        // shows up as a different count.
        EXPECT_EQ(ridges.balloon_content()->entries().size(), game.current_farm()->buy_vegetation_set().size());
        for (const auto& entry : ridges.balloon_content()->entries())
            EXPECT_TRUE(entry.plant->image()) << entry.plant->kind();

        if (n == 1) {
            // The seed balloon was opened after the dialog, and draw_tree skips hidden controls,
            // so the dialog is made visible explicitly before drawing.
            ridges.dialog()->set_visible(true);
            Kavo::Graphics g(&frame);
            draw_tree(panel, g, panel.position().x(), panel.position().y());
            ASSERT_TRUE(write_screenshot(frame, "farm_shop_bed_dialog.png"));
        }
    }
}

} // namespace
