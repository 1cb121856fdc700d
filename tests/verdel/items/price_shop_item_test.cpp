/*
 * Checks the price balloon of a shop entry: its background, price text and button, and how they
 * follow the player's money. A small concrete entry supplies a fixed price, while the fixture
 * provides pictures, fonts and texts from memory and a panel that records where popups open. A
 * test sets the money, builds the buttons on the panel and then changes the money and calls
 * update(), which reports whether the money has changed since the last look. Backgrounds are
 * compared by pointer with the images of the shared resource manager, so the environment must be
 * installed before the game's farm and panel are used.
 */
#include "verdel/items/price_shop_item.h"

#include <gtest/gtest.h>

#include "vexlo/gui/string_button.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/controls/hud_environment.h"
#include "verdel/controls/text_spot_prop.h"
#include "verdel/items/scripted_shop_panel.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {
namespace {

// The delimiter is what turns 1500 into "1,500", and %price% marks where the number goes. The
// button labels are found under "buy_" plus a name, here the entry's own "well" or the "more" set
// later.
const char* const strings_xml = R"(<root>
  <delimiter text=","/>
  <shop_screen_farm><price text="%price% gold"/></shop_screen_farm>
  <button><buy_well label="Buy"/><buy_more label="More"/></button>
</root>)";

// The least an entry needs to be created: fixed answers for the pure virtuals, so that what the
// tests see comes from PriceShopItem.
class PricedEntry : public PriceShopItem {
public:
    PricedEntry(Game& game, int price) : PriceShopItem(game, "well"), price_(price) {}
    std::wstring title() const override { return L"well"; }
    int price() const override { return price_; }
    Kavo::Image* picture() const override { return nullptr; }
    std::wstring description() const override { return {}; }
    bool nothing_to_buy() const override { return false; }
    std::shared_ptr<ShopItem> clone() const override { return std::make_shared<PricedEntry>(game(), price_); }
    int cursor_kind() const override { return 7; }

private:
    int price_;
};

struct PriceShopItemTest : ::testing::Test {
    // The path contains location_1, so it matches only while the game's current place is set to
    // that location, as the constructor does.
    static constexpr const char* balloon = "root/locations/location_1/shop_control/click_obj_buttons/well";
    // Members are built in this order and destroyed in reverse: the environment outlives the game,
    // and the panel, which refers to the game's farm, goes first.
    HudEnvironment env{"<root/>", strings_xml};
    Game game;
    std::unique_ptr<ScriptedShopPanel> panel_holder;
    PriceShopItemTest() {
        // The two pictures differ in size as well as colour, so the balloon's dimensions tell
        // which of them was used.
        env.add_file("yes.png", 30, 20, 0xFF00FF00u);
        env.add_file("no.png", 40, 24, 0xFFFF0000u);
        for (const std::string& id : shop_panel_pictures())
            env.skin.add_image(id, 4, 4, 0xFFFFFFFFu);
        for (const std::string& id : status_panel_fonts())
            env.skin.add_font(id);
        env.install();
        game.current_place().location = "location_1";
        // The panel is made this late because it needs the current farm, which depends on the
        // location set just above, and the pictures and fonts installed before that.
        panel_holder = std::make_unique<ScriptedShopPanel>(*game.current_farm());
        HudEnvironment::set_language(balloon, "buy_img", "yes.png");
        HudEnvironment::set_language(balloon, "cant_buy_img", "no.png");
        HudEnvironment::set_language(balloon, "position", "100,200");
    }
    ScriptedShopPanel& panel() { return *panel_holder; }
    Kavo::Image* picture(const char* name) { return ResourceManager::instance()->image("shop", name); }
};

TEST_F(PriceShopItemTest, TheBalloonFollowsTheMoneyAgainstThePrice) {
    game.set_money(1500);
    PricedEntry entry(game, 1500);
    entry.build_buttons(panel());
    ASSERT_TRUE(entry.balloon() && entry.button() && entry.price_text());
    EXPECT_EQ(entry.balloon()->background(), picture("yes.png")) << "money equal to the price affords it";
    EXPECT_EQ(entry.balloon()->dimensions(), math::Dimensions2<int>(30, 20));
    // The size isn't just applied to the balloon; it is also written back to the language
    // property, in the "30; 20" form.
    EXPECT_EQ(HudEnvironment::language_value(balloon, "dimensions"), "30; 20");
    EXPECT_EQ(entry.price_text()->spot().text(), L"1,500 gold");
    EXPECT_EQ(entry.button()->label(), L"Buy");

    EXPECT_FALSE(entry.update(0.1f)) << "money unchanged";
    // One below the price is the first amount that can't pay for it, so this and the equal case
    // above pin down the comparison.
    game.set_money(1499);
    EXPECT_TRUE(entry.update(0.1f));
    EXPECT_FALSE(entry.update(0.1f)) << "true once per change";
    EXPECT_EQ(entry.balloon()->background(), picture("no.png"));
    // The price is still 1500. The update writes the text anew without the delimiter, and a
    // rebuild brings it back.
    EXPECT_EQ(entry.price_text()->spot().text(), L"1500 gold") << "no separator until the next build";

    game.set_money(1600); // still affordable after the next change
    EXPECT_TRUE(entry.update(0.1f));
    EXPECT_EQ(entry.balloon()->background(), picture("yes.png"));
    entry.build_buttons(panel());
    EXPECT_EQ(entry.price_text()->spot().text(), L"1,500 gold");
}

TEST_F(PriceShopItemTest, UpdateBeforeBuildingAndHidingWithoutABalloonDoNothingElse) {
    PricedEntry entry(game, 5);
    // No balloon exists yet, so hiding must cope with a null one.
    entry.hide_price();
    game.set_money(game.money() + 7);
    // The change of money is reported even with nothing built, so a caller can't take true to mean
    // that a balloon exists.
    EXPECT_TRUE(entry.update(0.1f));
    EXPECT_FALSE(entry.balloon());
    EXPECT_FALSE(entry.button());
    EXPECT_FALSE(entry.price_text());
}

TEST_F(PriceShopItemTest, TheButtonOpensTheEntryWhereTheBalloonWasBuilt) {
    game.set_money(0);
    PricedEntry entry(game, 10);
    entry.build_buttons(panel());
    // The centre is taken before the balloon is moved, so the check below can tell the place at
    // build time from the current one.
    const math::Point2<int> corner = entry.button()->absolute_position();
    const math::Dimensions2<int> size = entry.button()->dimensions();
    const math::Point2<int> centre(corner.x() + size.width() / 2, corner.y() + size.height() / 2);
    entry.balloon()->set_position({300, 400});
    // Selecting the button in code stands for a press and runs its action, which asks the panel to
    // open the entry.
    entry.button()->set_selected(true);
    ASSERT_EQ(panel().opened_at.size(), 1u);
    EXPECT_EQ(panel().opened_at[0], centre);
    EXPECT_EQ(entry.balloon()->background(), picture("no.png")) << "the button stays usable when unaffordable";

    entry.set_button_label("more");
    EXPECT_EQ(entry.button()->label(), L"More");
    entry.hide_price();
    EXPECT_FALSE(entry.balloon()->is_visible());
    // Building makes a new balloon, so a price hidden earlier comes back; to keep it hidden,
    // hide_price() has to be called again.
    entry.build_buttons(panel());
    EXPECT_TRUE(entry.balloon()->is_visible()) << "a new balloon is shown";
}

} // namespace
} // namespace tarvo::verdel
