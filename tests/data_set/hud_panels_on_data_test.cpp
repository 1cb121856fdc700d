// The status panel, the well, the sell panel and the plant sale dialog on the
// campaign's data, as the first farm shows them: every picture, font and
// text they read is there, everything stands inside the window, and the
// picture of them over the farm's ground is written as hud_panels.png into
// the build's screenshot folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data_set/campaign_fixture.h"
#include "data_set/screen_layout_check.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/config/config.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/resources/skin.h"
#include "verdel/controls/item_stat_control.h"
#include "verdel/controls/sell_products_control.h"
#include "verdel/controls/sell_shop_vegetation.h"
#include "verdel/controls/well_control.h"
#include "verdel/farm/change_capacity_object.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/progress/quest_journal.h"

namespace {

using namespace tarvo;

// A shown part, relative to its parent at `origin`, lies inside the window and has a size.
void expect_inside(const math::Point2<int>& origin, const math::Point2<int>& at, const math::Dimensions2<int>& size,
                   const std::string& what) {
    EXPECT_GT(size.width(), 0) << what;
    EXPECT_GT(size.height(), 0) << what;
    EXPECT_GE(origin.x() + at.x(), 0) << what;
    EXPECT_GE(origin.y() + at.y(), 0) << what;
    EXPECT_LE(origin.x() + at.x() + size.width(), 800) << what;
    EXPECT_LE(origin.y() + at.y() + size.height(), 600) << what;
}

void expect_button(vexlo::StringButton& button, const math::Point2<int>& origin, const std::string& what) {
    expect_inside(origin, button.position(), button.dimensions(), what);
    EXPECT_EQ(button.label().find(L"root/"), std::wstring::npos) << what;
    EXPECT_NE(button.current_image(), nullptr) << what;
}

// Draws the control at its position, translated from the parent's origin.
void draw_at(Kavo::Graphics& g, vexlo::Control& control, const math::Point2<int>& origin) {
    g.PushState();
    g.Translate(origin.x() + control.position().x(), origin.y() + control.position().y());
    control.on_draw(g);
    g.PopState();
}

using HudPanelsOnData = CampaignFixture;

TEST_F(HudPanelsOnData, TheStatusPanelTheWellTheSellPanelAndTheSaleDialogOfTheFirstFarm) {
    // The user options as the program has them: the counters show their capacities by default.
    vexlo::user_config().sync_values();
    verdel::Game game("adventure");
    game.set_location("location_1");
    verdel::Farm& farm = *game.current_farm();
    game.set_money(12345);
    game.add_experience(game.experience_levels().threshold(1) / 2); // half way to the second level
    for (const char* name : {"p_romashka_1", "p_rose_1", "p_bell_1", "p_romashka_1"}) {
        auto product = std::make_shared<verdel::Product>();
        product->set_name(name);
        game.add_item(product);
    }
    Kavo::MemoryImage frame;
    frame.Create(800, 600);
    Kavo::Graphics g(&frame);
    if (Kavo::Image* ground = verdel::ResourceManager::instance()->image("location_1", "data/game/farms/location_1"))
        g.DrawImage(ground, 0, 0);

    // The well beside the farm's well, full in the morning.
    farm.add_well();
    verdel::WellControl* well = farm.well();
    ASSERT_NE(well, nullptr);
    well->show_in(nullptr, "root/game_screen/well_ctrl/" + well->name());
    expect_inside({0, 0}, well->position(), well->dimensions(), "well");
    well->fill_up();
    well->step(0);
    ASSERT_NE(well->picture(), nullptr);
    EXPECT_EQ(well->picture()->size(), well->dimensions());
    well->draw(g);

    verdel::ItemStatControl panel(nullptr, &game);
    expect_inside({0, 0}, panel.position(), panel.dimensions(), "status panel");
    EXPECT_EQ(panel.position(), (math::Point2<int>{0, 0})) << "the farm's flying effects are drawn over it";
    ASSERT_NE(panel.back_picture(), nullptr);
    EXPECT_EQ(panel.back_picture()->GetWidth(), panel.dimensions().width());
    EXPECT_EQ(panel.money_counter().text(), L"12,345");
    const int stored = farm.inventory().find_category("product")->total_count();
    EXPECT_EQ(panel.product_counter().text(), std::to_wstring(stored) + L"/" + std::to_wstring(farm.product_capacity()));
    for (vexlo::StringSpot* counter : {&panel.water_counter(), &panel.product_counter(), &panel.money_counter()}) {
        EXPECT_NE(counter->font(), nullptr);
        // Centred on its x: the particle field (200 x 600) covers the whole counter.
        EXPECT_LE(counter->position().x() + counter->dimensions().width() / 2, 200);
    }
    EXPECT_EQ(panel.money_title().text().find(L"root/"), std::wstring::npos);
    expect_button(panel.menu_button(), panel.position(), "menu");
    expect_button(panel.quest_button(), panel.position(), "quest");
    expect_inside(panel.position(), panel.view_button().position(), panel.view_button().dimensions(), "view button");
    EXPECT_GT(panel.experience_glass().bar_picture().GetWidth(), 0);
    draw_at(g, panel, {0, 0});
    EXPECT_NEAR(panel.experience_glass().progress(), 0.5f, 0.05f);
    draw_at(g, panel.menu_button(), panel.position());
    draw_at(g, panel.quest_button(), panel.position());

    verdel::SellProductsControl sell(&game, nullptr);
    ASSERT_EQ(sell.slots().size(), 9u);
    expect_inside({0, 0}, sell.position(), sell.dimensions(), "sell panel");
    for (const auto& slot : sell.slots())
        expect_inside(sell.position(), slot->position(), slot->dimensions(), "slot");
    verdel::SellProductsControl::Slot& first = *sell.slots()[0];
    ASSERT_FALSE(first.items().empty());
    EXPECT_EQ(first.price_text().text().find(L"root/"), std::wstring::npos);
    EXPECT_NE(first.count_text().font(), nullptr);
    EXPECT_NE(first.price_text().font(), nullptr);
    EXPECT_NE(verdel::product_picture(*first.items().front(), first.items().front()->name()), nullptr);
    const std::string description = "root/item_names/@" + first.items().front()->name() + "_desc";
    EXPECT_NE(vexlo::skin()->text(description), std::wstring(description.begin(), description.end()));
    for (const auto& slot : sell.slots()) {
        if (slot->items().empty())
            continue;
        const math::Point2<int> corner(sell.position().x() + slot->position().x(),
                                       sell.position().y() + slot->position().y());
        expect_button(slot->sell_button(), corner, "sell");
        expect_button(slot->sell_all_button(), corner, "sell all");
        draw_at(g, *slot, sell.position());
        draw_at(g, slot->sell_button(), corner);
        draw_at(g, slot->sell_all_button(), corner);
    }

    // The plant sale dialog the farm shop's beds open, with the texts the bed gives it.
    const vexlo::TextParams price{{L"%price%", L"12"}};
    verdel::SellShopVegetation dialog(vexlo::skin()->image("root/vegetations/romashka"),
                                      vexlo::skin()->text("root/item_names/@romashka"),
                                      vexlo::skin()->text_with("root/shop_screen_farm/sell_item_price/@text", price));
    dialog.set_position({250, 420});
    expect_inside({0, 0}, dialog.position(), dialog.dimensions(), "sale dialog");
    for (vexlo::StringPushButton* button : {&dialog.sell_button(), &dialog.cancel_button()}) {
        expect_inside(dialog.position(), button->position(), button->dimensions(), "sale dialog button");
        EXPECT_EQ(button->label().find(L"root/"), std::wstring::npos);
        EXPECT_NE(button->current_picture(), nullptr);
    }
    draw_at(g, dialog, {0, 0});
    draw_at(g, dialog.sell_button(), dialog.position());
    draw_at(g, dialog.cancel_button(), dialog.position());
    EXPECT_TRUE(write_screenshot(frame, "hud_panels.png"));

    // On the board a bed opens it on, its buttons stand clear of the plant's picture.
    vexlo::Tooltip board("root/buy_shop_item_screen/rubber_back");
    board.set_content(std::make_shared<verdel::SellShopVegetation>(
        vexlo::skin()->image("root/vegetations/romashka"), vexlo::skin()->text("root/item_names/@romashka"),
        vexlo::skin()->text_with("root/shop_screen_farm/sell_item_price/@text", price)));
    board.set_position({200, 100});
    for (const std::string& fault : check_screen_layout(board, "sale dialog"))
        ADD_FAILURE() << fault;
}

} // namespace

namespace {

// Pixels of the frame within the rectangle that are close to the colour.
int pixels_near(Kavo::MemoryImage& frame, const math::Point2<int>& at, const math::Dimensions2<int>& size,
                uint32_t rgb) {
    int count = 0;
    for (int y = at.y(); y < at.y() + size.height(); ++y)
        for (int x = at.x(); x < at.x() + size.width(); ++x) {
            const uint32_t pixel = frame.GetBits()[size_t(y) * size_t(frame.GetWidth()) + size_t(x)];
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF));
            count += distance < 30;
        }
    return count;
}

} // namespace

// The journal button's glyphs are pictures of the symbol font: a book, and a book with a
// badge while there is news; the book (13 x 16) colours about 90 pixels, a letter of the size a
// few dozen only.
TEST_F(HudPanelsOnData, TheJournalButtonShowsABookAndABookWithNews) {
    verdel::Game game("adventure");
    game.set_location("location_1");
    verdel::ItemStatControl panel(nullptr, &game);
    vexlo::StringButton& button = panel.quest_button();
    constexpr uint32_t text_colour = 0x4B3120; // the style's normal colour, 75; 49; 32

    Kavo::MemoryImage frame;
    frame.Create(200, 160);
    Kavo::Graphics g(&frame);
    const math::Point2<int> origin = panel.position();
    const math::Point2<int> at(origin.x() + button.position().x(), origin.y() + button.position().y());
    draw_at(g, panel, {0, 0});
    const int before = pixels_near(frame, at, button.dimensions(), text_colour);
    draw_at(g, button, origin);
    EXPECT_EQ(button.label(), L"q");
    const int book = pixels_near(frame, at, button.dimensions(), text_colour) - before;
    EXPECT_GT(book, 70) << "a book, not a letter";
    ASSERT_TRUE(write_screenshot(frame, "status_panel_journal.png"));

    game.quest_journal().add_entry("location_1/a_first_daisies", "granny_ula", L"Daisies for Granny", "a_first_daisies",
                                   "location_1");
    panel.update_quest_button();
    EXPECT_EQ(button.label(), L"w");
    draw_at(g, panel, {0, 0});
    draw_at(g, button, origin);
    const int news = pixels_near(frame, at, button.dimensions(), text_colour) - before;
    EXPECT_GT(news, book + 10) << "the book with its badge";
    ASSERT_TRUE(write_screenshot(frame, "status_panel_journal_news.png"));
}
