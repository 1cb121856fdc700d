/*
 * Checks three shop controls without a shop panel: a button that fades out, jumps to its target
 * and fades in again, a control that calls a handler on closing, and the dialog for buying an
 * item. The button is driven by hand through update(), so its fade and position can be read after
 * each step. The dialog is built directly on the fixture's skin; its geometry is compared with
 * values computed from the frame and the text widths, and its keys are sent straight to
 * process_event(). Handlers are lambdas that count their calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/events.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/text_spot.h"
#include "verdel/controls/buy_shop_item_control.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/shop_button_ctrl.h"
#include "verdel/controls/shop_item_on_click_control.h"
#include "verdel/controls/shop_panel_fixture.h"

namespace tarvo::verdel {
namespace {

using math::Point2;

TEST(ShopButtonCtrlTest, AMoveFadesOutJumpsAtFadeZeroAndFadesIn) {
    ShopButtonCtrl button;
    button.set_dimensions({40, 20});
    button.set_target({0, 0});
    button.update(0.1f);
    EXPECT_FALSE(button.is_fading()) << "the current target does nothing";

    // Steps of 1/32 s: a fade of 8 per second moves 0.25 a step.
    constexpr float step = 0.03125f;
    button.set_target({50, 60});
    struct Expected {
        float fade;
        Point2<int> at;
        bool fading;
    } steps[] = {{0.75f, {0, 0}, true},   {0.5f, {0, 0}, true},   {0.25f, {0, 0}, true},   {0.0f, {50, 60}, true},
                 {0.25f, {50, 60}, true}, {0.5f, {50, 60}, true}, {0.75f, {50, 60}, true}, {1.0f, {50, 60}, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // By now the fade stands at 0.75. Setting the same target again must not restart or
        // reverse the fade, so the rest of the table holds as if the call had not been made.
        if (i == 1) {
            button.set_target({50, 60}); // the same target, mid-fade
            EXPECT_LT(button.fade_speed(), 0);
        }
        button.update(step);
        // Quarters are exact in binary floating point, so the fade can be compared without a
        // tolerance.
        EXPECT_EQ(button.fade(), steps[i].fade) << "step " << i;
        EXPECT_EQ(button.position(), steps[i].at) << "step " << i;
        // Fade zero is the turning point, not the end: the button still counts as fading until it
        // is back at 1.
        EXPECT_EQ(button.is_fading(), steps[i].fading) << "step " << i;
    }
}

TEST(ShopButtonCtrlTest, ANewTargetWhileFadingInTurnsTheFadeRound) {
    ShopButtonCtrl button;
    button.set_dimensions({40, 20});
    button.set_target({50, 60});
    for (int i = 0; i < 5; ++i)
        button.update(0.03125f); // out, jump, a quarter back in
    ASSERT_EQ(button.fade(), 0.25f);
    button.set_target({90, 10});
    // A negative speed means fading out. It starts from the 0.25 already reached, so a single step
    // brings it to zero and to the new place.
    EXPECT_LT(button.fade_speed(), 0);
    button.update(0.03125f);
    EXPECT_EQ(button.fade(), 0.0f);
    EXPECT_EQ(button.position(), Point2<int>(90, 10)) << "it fades out from where it was";
}

TEST(ShopItemOnClickControlTest, CloseCallsTheHandlerWhenThereIsOne) {
    ShopItemOnClickControl control;
    control.close(); // nothing set: nothing happens
    int closed = 0;
    control.set_close_handler([&] { ++closed; });
    control.close();
    EXPECT_EQ(closed, 1);
}

// The dialog on the shop skin: a 50 x 80 frame at (10, 10), a description
// column at (20, 140), 100 wide; the fonts are ten pixels a character.
struct BuyShopItemControlTest : ShopPanelFixture {
    BuyShopItemControlTest() { screens(); }
    vexlo::Input input;
    // Goes past accepts_event(); the result tells whether the dialog took the key.
    bool send_key(BuyShopItemControl& dialog, int key) {
        return dialog.process_event(vexlo::KeyPressEvent(input, key, false)).value();
    }
};

TEST_F(BuyShopItemControlTest, APictureIsFittedIntoTheFrame) {
    struct Case {
        int width, height;
        Kavo::Rect drawn;
    } cases[] = {
        {100, 200, {15, 10, 40, 80}},  // by width to 50 x 100, then by height to 40 x 80
        {200, 60, {-65, 20, 200, 60}}, // wider than tall: only the height limits it
        {200, 100, {-45, 10, 160, 80}},
        {30, 20, {20, 40, 30, 20}},
    };
    // The picture is centred on the frame and may stick out at the sides: 200 x 100 is cut to 160
    // x 80, so x = 10 + (50 - 160) / 2 = -45. A small picture is not enlarged: 30 x 20 lands at
    // (10 + 10, 10 + 30).
    for (const Case& c : cases) {
        const auto picture = plain_picture(c.width, c.height, 0xFFFFFFFFu);
        BuyShopItemControl dialog(picture.get(), L"Bed", L"Price: 1", L"");
        EXPECT_EQ(dialog.picture_rect(), c.drawn) << c.width << " x " << c.height;
    }
}

TEST_F(BuyShopItemControlTest, AWideNameWidensTheColumnAndMovesTheButtons) {
    const auto picture = plain_picture(10, 10, 0xFFFFFFFFu);
    BuyShopItemControl narrow(picture.get(), L"Bed", L"Price: 1", L"A bed");
    BuyShopItemControl wide(picture.get(), std::wstring(21, L'n'), L"Price: 1", L"A bed");
    // The widest line here is the price, 8 characters or 80 pixels, so the column keeps its 100.
    EXPECT_EQ(narrow.dimensions().width(), 20 + 100) << "the description column's right edge";
    const int corner = 20 + 210;
    EXPECT_EQ(wide.dimensions().width(), corner);
    const vexlo::StringPushButton& buy = wide.buy_button();
    const vexlo::StringPushButton& cancel = wide.cancel_button();
    EXPECT_EQ(buy.position().x(), corner / 4 - buy.dimensions().width() / 2);
    // The division comes first: 230 / 4 = 57, times 3 is 171, where 230 * 3 / 4 would be 172.
    EXPECT_EQ(cancel.position().x(), corner / 4 * 3 - cancel.dimensions().width() / 2);
    EXPECT_EQ(buy.position().y(), 140 + wide.description_spot().dimensions().height() + 10);
    EXPECT_NE(narrow.buy_button().position().x(), buy.position().x());
}

TEST_F(BuyShopItemControlTest, EnterBuysOnlyWithABuyHandlerAndEscCancels) {
    const auto picture = plain_picture(10, 10, 0xFFFFFFFFu);
    BuyShopItemControl dialog(picture.get(), L"Bed", L"Price: 1", L"");
    int bought = 0;
    int cancelled = 0;
    dialog.set_cancel_handler([&] { ++cancelled; });
    // Until a buy handler is set the button is hidden and disabled; setting one is what brings it
    // up.
    EXPECT_FALSE(dialog.buy_button().is_visible());
    EXPECT_FALSE(dialog.buy_button().is_enabled());
    EXPECT_TRUE(send_key(dialog, 13)) << "every event is taken";
    EXPECT_EQ(bought, 0);
    EXPECT_TRUE(send_key(dialog, 27));
    EXPECT_EQ(cancelled, 1);

    dialog.set_buy_handler([&] { ++bought; });
    EXPECT_TRUE(dialog.buy_button().is_visible());
    send_key(dialog, 13);
    EXPECT_EQ(bought, 1);
    dialog.buy_button().disable();
    send_key(dialog, 13);
    EXPECT_EQ(bought, 1) << "not while the buy button is disabled";
}

} // namespace
} // namespace tarvo::verdel
