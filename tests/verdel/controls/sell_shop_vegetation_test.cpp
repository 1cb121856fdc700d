// The plant sale dialog: its layout from the texts' widths, the squeezed
// picture, and the keys it answers while it holds every event.
#include "verdel/controls/sell_shop_vegetation.h"

#include <gtest/gtest.h>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/input.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/recorded_calls.h"

namespace tarvo::verdel {
namespace {

// The positions expected below follow from this layout: the frame ends at x 10 + 60 = 70, and the
// two text nodes set the y of their lines, 20 and 50, while their x of 0 does not show in the
// results.
constexpr const char* dialog_skin = R"(<root>
  <buy_shop_item_screen>
    <image_rect position="10, 10" dimensions="60, 40"/>
    <item_name_text position="0, 20"/>
    <item_price_text position="0, 50"/>
  </buy_shop_item_screen>
</root>)";

struct PlantSaleDialog : ::testing::Test {
    PlantSaleDialog() {
        for (const char* font : {"root/shop_large/font", "root/shop_medium/font", "root/button/normal/font"})
            hud.skin.add_font(font);
        hud.install();
    }
    // The acceptance check is non-fatal, so process_event runs even when it fails; the result
    // tells whether the dialog took the key.
    bool key(SellShopVegetation& dialog, int code) {
        vexlo::KeyPressEvent event(input, code, false);
        EXPECT_TRUE(dialog.accepts_event(event).value());
        return dialog.process_event(event).value();
    }

    HudEnvironment hud{dialog_skin, R"(<root><button><sell label="Sell"/><cancel label="Cancel"/></button></root>)"};
    vexlo::Input input;
};

TEST_F(PlantSaleDialog, TheTextColumnStandsRightOfThePictureWithTheButtonsBelow) {
    // Ten pixels a character: the name 40 wide, the price 80.
    SellShopVegetation dialog(nullptr, L"Rose", L"12 coins");
    // The column starts 20 right of the frame and is as wide as the wider text. Both lines report
    // x 130, the column's centre 90 + 80 / 2, although their widths differ.
    EXPECT_EQ(dialog.name_position(), math::Point2<int>(130, 20)); // column 90..170
    EXPECT_EQ(dialog.price_position(), math::Point2<int>(130, 50));
    EXPECT_EQ(dialog.sell_button().label(), L"Sell");
    EXPECT_EQ(dialog.cancel_button().label(), L"Cancel");
    const math::Dimensions2<int> sell = dialog.sell_button().dimensions();
    const math::Dimensions2<int> cancel = dialog.cancel_button().dimensions();
    ASSERT_GT(sell.width(), 0);
    // 50 + the price font's 20, then 10 down.
    EXPECT_EQ(dialog.sell_button().position(), math::Point2<int>(170 / 4 - sell.width() / 2, 80));
    // 170 / 4 is cut to 42 before it is multiplied, giving 126; 170 * 3 / 4 would give 127.
    EXPECT_EQ(dialog.cancel_button().position(), math::Point2<int>(42 * 3 - cancel.width() / 2, 80));
    // The taller button sets the height, with 10 above it and 10 below.
    EXPECT_EQ(dialog.dimensions(), math::Dimensions2<int>(170, 70 + std::max(sell.height(), cancel.height()) + 20));
}

TEST_F(PlantSaleDialog, ThePictureIsSqueezedSideBySideIntoItsFrame) {
    const auto plant = plain_picture(100, 20, 0xFFFFFFFFu); // wider than the 60 x 40 frame, lower too
    SellShopVegetation dialog(plant.get(), L"Rose", L"12");
    KavoTest::RecordingImage target(400, 300);
    Kavo::Graphics g(&target);
    dialog.on_draw(g);
    ASSERT_FALSE(target.mCalls.empty());
    // Only the width is reduced, from 100 to 60; the height stays 20 instead of shrinking to 12 in
    // proportion. The spare height is halved: 10 + (40 - 20) / 2 = 20.
    EXPECT_EQ(call_summaries(target)[0], "StretchBlt (10,20,60,20) (0,0,100,20)");
}

TEST_F(PlantSaleDialog, EnterSellsWhileTheButtonIsEnabledAndEscCancels) {
    SellShopVegetation dialog(nullptr, L"Rose", L"12");
    int sold = 0, cancelled = 0;
    EXPECT_TRUE(key(dialog, 13)) << "no handler yet: taken all the same";
    dialog.set_sell_handler([&] { ++sold; });
    dialog.set_cancel_handler([&] { ++cancelled; });
    EXPECT_TRUE(key(dialog, 13));
    EXPECT_TRUE(key(dialog, 27));
    // Code 65 triggers neither handler, yet the dialog still takes it.
    EXPECT_TRUE(key(dialog, 65));
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(cancelled, 1);
    // The sell handler stays set, so the disabled button alone has to stop Enter.
    dialog.sell_button().disable();
    key(dialog, 13);
    EXPECT_EQ(sold, 1);

    // Moves and presses stop at the dialog; other events pass.
    EXPECT_TRUE(dialog.accepts_event(vexlo::PositionEvent(input, {0, 0})).value());
    EXPECT_TRUE(dialog.accepts_event(vexlo::SelectPressEvent(input)).value());
    EXPECT_FALSE(dialog.accepts_event(vexlo::SelectReleaseEvent(input)).value());
    EXPECT_FALSE(dialog.accepts_event(vexlo::KeyReleaseEvent(input, 13)).value());
}

} // namespace
} // namespace tarvo::verdel
