// The status panel on a game of the test application: its counters and
// their particles, the capacity key, the cheat keys, the experience glass,
// the quest glyph and the two screens it opens.
#include "verdel/controls/item_stat_control.h"

#include <memory>
#include <string>
#include <tuple>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "vexlo/config/config.h"
#include "vexlo/gui/input.h"
#include "vexlo/config/standard_config_values.h"
#include "verdel/farm/farm.h"
#include "verdel/items/product.h"
#include "verdel/items/water.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/screen_fixture.h"
#include "verdel/support/experience_steps.h"
#include "verdel/support/status_panel_skin.h"

using namespace tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

// One barrel of 40 and one box of 30, both installed from the start.
constexpr const char* location_document = R"(<farm>
  <water_storage><level object="barrel" position="5; 300" progress_height="6" capacity="40" price="0"/></water_storage>
  <product_storage><level object="box" position="10; 20" progress_height="8" capacity="30" price="0"/></product_storage>
</farm>
)";

// Test fixture for the status panel. The constructor prepares fonts, pictures and the farm
// document; a test then calls begin(), which installs the skin and starts the game, and calls
// make_panel() after that. Options, cheats and on-demand resources are process-wide, so the
// constructor and destructor bring them back to known values between tests.
struct StatusPanel : ScreenFixture {
    StatusPanel() {
        for (const std::string& font : status_panel_fonts())
            font_ids.push_back(font);
        // The picture's name doubles as skin id and file name, so a test can look a board up by
        // the id the panel uses.
        for (const std::string& board : status_panel_pictures()) {
            image_ids.emplace_back(board, board);
            add_picture(board, 200, 158, 0xFF204060u);
        }
        // The barrel and box parts all share one small picture, because these tests check the
        // storages' numbers and not how they are drawn.
        for (const char* part : {"barrel", "water", "mask", "storage", "content"})
            image_ids.emplace_back(std::string("root/water_storage/barrel/") + part, "part");
        for (const char* part : {"storage", "content", "mask"})
            image_ids.emplace_back(std::string("root/product_storage/box/") + part, "part");
        add_picture("part", 4, 8, 0xFFFFFFFFu);
        add_picture("spark", 4, 4, 0xFFFFFFFFu);
        // The experience area starts at x = 20, y = 300 and measures 120 by 40; the level text
        // position expected further down is worked out from these numbers.
        skin_xml = R"(<root>
  <particles><money-changes path="spark"/><water-changes path="spark"/><products-changes path="spark"/></particles>
  <game_screen><item_stat position="0, 0" dimensions="200, 600"><exp position="20, 300" dimensions="120, 40"/></item_stat></game_screen>
</root>)";
        for (const char* style : {"root/button_styles/menu_small", "root/button_styles/quest_small"})
            InMemoryPropertyManagers::set(managers.language(), style, "normal_font", font_id);
        // The path is relative to the working directory, and the file has to be there before
        // begin() moves the game to stat_meadow.
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/stat_meadow.xml", location_document);
        // One test turns this option off and another toggles it, so every test starts with it on.
        set_show_capacity(1);
    }
    ~StatusPanel() override {
        set_cheats(false);
        vexlo::set_resources_on_demand(false);
    }

    // The game, its thousands separator in the strings file.
    Game& begin(const std::string& delimiter = " ") {
        // The delimiter is spliced into an XML attribute as it stands, so it must not hold a
        // quote, an ampersand or an angle bracket.
        strings_xml = R"(<root>
  <stats money_title="Coins" crystals_title="Crystals" storage_title="Store" water_title="Water" day_title="Day"/>
  <delimiter text=")" + delimiter + R"("/>
  <button><game_menu label="Menu"/></button>
</root>)";
        // The strings have to be complete by now, and the game starts only once the skin is
        // installed.
        install_skin();
        vexlo::set_resources_on_demand(true);
        Game& game = start_game();
        // A farm of its own: location documents are read once per process.
        game.set_location("stat_meadow");
        return game;
    }
    // The test owns the panel although root is its parent. Root is a fixture member, so it
    // outlives a panel held by a local variable in the test body.
    std::unique_ptr<ItemStatControl> make_panel() { return std::make_unique<ItemStatControl>(&root, &session->game()); }

    static void set_show_capacity(int value) { vexlo::standard_config_values().show_capacity.set(value); }
    // Two steps in a fixed order: the config attribute is written first, then the standard value
    // is synced with it.
    static void set_cheats(bool on) {
        vexlo::app_config().set("debug/@cheats_enabled", on);
        vexlo::standard_config_values().cheats_enabled.sync();
    }
    // Items go in one at a time, each a separate object. Any kind other than "water" becomes a
    // product of that name, so apples and pears both count towards the product storage.
    void add(Game& game, const std::string& kind, int count) {
        for (int i = 0; i < count; ++i) {
            if (kind == "water") {
                game.add_item(game.item_creator().create_item("water"));
            } else {
                auto product = std::make_shared<Product>();
                product->set_name(kind);
                game.add_item(product);
            }
        }
    }
    // Checks that the panel wants the key at all, then returns whether it took it; false means the
    // key goes on to other controls.
    bool press_key(ItemStatControl& panel, int key) {
        vexlo::KeyPressEvent event(input, key, false);
        EXPECT_TRUE(panel.accepts_event(event).value());
        return panel.process_event(event).value();
    }
    // Hands the press straight to the view button, so no other control can take it first. The
    // cursor must be moved before the event is made from the input.
    bool press_view_button(ItemStatControl& panel, int x, int y) {
        input.set_cursor_position({x, y});
        vexlo::SelectPressEvent event(input);
        return panel.view_button().process_event(event).value();
    }
    void draw(ItemStatControl& panel) {
        Kavo::Graphics g(&canvas);
        panel.on_draw(g);
    }
    // The cast relies on the test skin handing out FixedWidthFont objects. The font records what
    // it draws, which lets a test read back the text and its position.
    static FixedWidthFont& level_font() {
        return static_cast<FixedWidthFont&>(*vexlo::skin()->font("root/font/stat_control_2"));
    }

    vexlo::Control root;
    vexlo::Input input;
    // The canvas has the same size as the panel in the skin XML. The lambda is there because the
    // image needs a Create() call after construction.
    Kavo::MemoryImage canvas = [] {
        Kavo::MemoryImage image;
        image.Create(200, 600);
        return image;
    }();
};

} // namespace

// Storage texts read count/capacity: 2 apples and 1 pear give 3 of the box's 30. The test also
// separates the two ways of updating, by inventory listener and by drawing.
TEST_F(StatusPanel, CountersShowTheDayTheWalletAndTheStoragesOnceFilled) {
    Game& game = begin();
    game.set_money(1234);
    add(game, "water", 12);
    add(game, "apple", 2);
    add(game, "pear", 1);
    auto panel = make_panel();
    EXPECT_EQ(panel->parent(), &root);
    EXPECT_EQ(panel->day_counter().text(), L"1") << "day 0, before the first morning";
    EXPECT_EQ(panel->money_counter().text(), L"1 234");
    EXPECT_EQ(panel->water_counter().text(), L"12/40");
    EXPECT_EQ(panel->product_counter().text(), L"3/30");
    EXPECT_EQ(panel->money_title().text(), L"Coins");
    EXPECT_EQ(panel->quest_button_label(), L"q");
    EXPECT_EQ(panel->menu_button().label(), L"Menu");
    EXPECT_EQ(panel->particles().manager().count(), 0) << "a first fill makes no particles";

    // The storages follow the inventory; money is polled by the draw.
    add(game, "water", 1);
    EXPECT_EQ(panel->water_counter().text(), L"13/40");
    EXPECT_EQ(panel->particles().manager().count(), 1);
    game.add_money(1000);
    // No draw has happened since the money changed, so the old amount must still show.
    EXPECT_EQ(panel->money_counter().text(), L"1 234");
    draw(*panel);
    EXPECT_EQ(panel->money_counter().text(), L"2 234");
    // The second particle belongs to the money change; the one from the water is still counted.
    EXPECT_EQ(panel->particles().manager().count(), 2);
    draw(*panel);
    EXPECT_EQ(panel->particles().manager().count(), 2) << "an unchanged value starts nothing";

    game.end_day();
    draw(*panel);
    EXPECT_EQ(panel->day_counter().text(), std::to_wstring(game.day()));
}

// The field's panel names the day in play (a day begins as the field opens); the town's and the
// shops' panel the day the player prepares for.
TEST_F(StatusPanel, BetweenDaysTheDayCounterNamesTheDayToCome) {
    Game& game = begin();
    auto field = make_panel();
    auto shop = make_panel();
    shop->show_day_to_come();
    // In the field the counter is the number of days begun but at least 1, so 0 and 1 both show 1.
    // In the shop it is that number plus one.
    for (const auto& [days_begun, in_field, in_shop] :
         {std::tuple{0, L"1", L"1"}, std::tuple{1, L"1", L"2"}, std::tuple{2, L"2", L"3"}}) {
        // Relies on end_day() raising day(); the rounds share one game, so each adds just the days
        // still lacking.
        while (game.day() < days_begun)
            game.end_day();
        draw(*field);
        draw(*shop);
        EXPECT_EQ(field->day_counter().text(), in_field) << days_begun << " days begun";
        EXPECT_EQ(shop->day_counter().text(), in_shop) << days_begun << " days begun";
    }
}

TEST_F(StatusPanel, AnEmptySeparatorAndTheCapacityOptionOffShowBareNumbers) {
    // Set before the panel exists, so this covers the first fill of the counters rather than a
    // later rewrite.
    set_show_capacity(0);
    Game& game = begin("");
    game.set_money(1234);
    add(game, "water", 12);
    auto panel = make_panel();
    EXPECT_EQ(panel->money_counter().text(), L"1234");
    EXPECT_EQ(panel->water_counter().text(), L"12");
    EXPECT_EQ(panel->product_counter().text(), L"0");

    // Away from every farm the products would be the game's own, which has no such category.
    game.set_location("");
    // Guards the premise: without the category the panel has nothing to count or take a capacity
    // from, and must show zeros for both instead of failing.
    ASSERT_EQ(game.inventory_for(Product()).find_category("product"), nullptr);
    set_show_capacity(1);
    auto away = make_panel();
    EXPECT_EQ(away->product_counter().text(), L"0/0");
}

// Key 67 is C. Both texts must change at once, without a draw, and false from press_key() shows
// that the key stays free for others.
TEST_F(StatusPanel, CTogglesTheCapacityOptionRewritesBothStoragesAndPassesTheKeyOn) {
    Game& game = begin();
    add(game, "water", 12);
    add(game, "apple", 3);
    auto panel = make_panel();
    EXPECT_FALSE(press_key(*panel, 67));
    EXPECT_EQ(vexlo::standard_config_values().show_capacity.value(), 0);
    EXPECT_EQ(panel->water_counter().text(), L"12");
    EXPECT_EQ(panel->product_counter().text(), L"3");
    EXPECT_FALSE(press_key(*panel, 67));
    EXPECT_EQ(vexlo::standard_config_values().show_capacity.value(), 1);
    EXPECT_EQ(panel->water_counter().text(), L"12/40");

    // A key another control took is left alone.
    vexlo::KeyPressEvent taken(input, 67, false);
    taken.set_taker(&root);
    panel->process_event(taken);
    EXPECT_EQ(vexlo::standard_config_values().show_capacity.value(), 1);
    // The panel itself turns down pointer presses; those are handled by its view button.
    EXPECT_FALSE(panel->accepts_event(vexlo::SelectPressEvent(input)).value());
}

// Key 77 (M) adds 100 money, 69 (E) adds 100 experience and 90 (Z) empties the wallet. With cheats
// on, money goes 50, 150, 0; with cheats off it stays 50. The keys are passed on either way.
TEST_F(StatusPanel, TheCheatKeysWorkOnlyWithCheatsOn) {
    Game& game = begin();
    auto panel = make_panel();
    for (bool cheats : {false, true}) {
        set_cheats(cheats);
        game.set_money(50);
        const int experience = game.experience();
        EXPECT_FALSE(press_key(*panel, 77));
        EXPECT_EQ(game.money(), cheats ? 150 : 50);
        EXPECT_FALSE(press_key(*panel, 69));
        EXPECT_EQ(game.experience(), experience + (cheats ? 100 : 0));
        EXPECT_FALSE(press_key(*panel, 90));
        EXPECT_EQ(game.money(), cheats ? 0 : 50);
    }
}

// The 700 goes into the wallet of the earlier location. After the move set_money() fills the
// crystals wallet, so 25 must show and the 700 must not.
TEST_F(StatusPanel, TheFifthLocationShowsItsCrystalsWalletOnItsOwnBack) {
    Game& game = begin();
    game.set_money(700);
    game.set_location("location_5");
    game.set_money(25);
    auto panel = make_panel();
    EXPECT_EQ(panel->money_title().text(), L"Crystals");
    EXPECT_EQ(panel->money_counter().text(), L"25");
    EXPECT_EQ(panel->back_picture(), vexlo::skin()->image("root/stat_back_loc5"));
}

// The steps are lengths, not totals: level 1 takes 100 and level 2 another 200. A total of 50
// fills half the glass, 100 empties it at level 2, and 200 is (200 - 100) / 200 = 0.5 of level 2.
TEST_F(StatusPanel, AnExperienceAtALevelsThresholdShowsAnEmptyGlassAndTheNewLevel) {
    ExperienceSteps steps{{100, 200}};
    Game& game = begin();
    // Setting the same difficulty again makes the game take the steps declared above.
    game.set_difficulty(game.difficulty());
    auto panel = make_panel();
    const struct {
        int add;
        float progress;
        const char* level;
    } cases[] = {{50, 0.5f, "1"}, {50, 0.0f, "2"}, {100, 0.5f, "2"}};
    // Level text at x = 20 + 120 / 2 - width / 2 - 44, its base line at 300 + 18.
    for (const auto& c : cases) {
        game.add_experience(c.add);
        // The font keeps everything it has drawn, so the record is emptied to leave just this
        // draw's level text.
        level_font().drawn.clear();
        draw(*panel);
        EXPECT_FLOAT_EQ(panel->experience_glass().progress(), c.progress) << game.experience();
        ASSERT_EQ(level_font().drawn.size(), 1u);
        // The x of 31 is 20 + 60 - 5 - 44, where 5 is half the width of the single digit.
        EXPECT_EQ(level_font().drawn[0], "31,318 " + std::string(c.level) + " 255");
    }
}

// The glyph is "w" only when the journal is marked unread and also has an entry; otherwise it is
// "q". Repeating the update must not flip it.
TEST_F(StatusPanel, TheQuestGlyphFollowsTheJournalsNews) {
    Game& game = begin();
    auto panel = make_panel();
    game.quest_journal().set_unread(true);
    panel->update_quest_button();
    EXPECT_EQ(panel->quest_button_label(), L"q") << "an empty journal has no news";
    game.quest_journal().add_entry("location_1/a", "anna", L"Apples", "a", "location_1");
    panel->update_quest_button();
    EXPECT_EQ(panel->quest_button_label(), L"w");
    panel->update_quest_button();
    EXPECT_EQ(panel->quest_button_label(), L"w");
    game.quest_journal().set_unread(false);
    panel->update_quest_button();
    EXPECT_EQ(panel->quest_button_label(), L"q");
}

TEST_F(StatusPanel, TheExperienceAreaOpensTheLevelUpPageAndTheQuestButtonTheJournal) {
    // Puts the view button over the experience area, x from 20 to 140. A press at x = 10 therefore
    // misses and one at x = 30 hits. The properties are set before the panel is built.
    InMemoryPropertyManagers::set(managers.language(), "root/game_screen/item_stat/view_button", "position", "20; 300");
    InMemoryPropertyManagers::set(managers.language(), "root/game_screen/item_stat/view_button", "dimensions",
                                  "120; 40");
    begin();
    auto panel = make_panel();
    EXPECT_FALSE(press_view_button(*panel, 10, 310));
    EXPECT_EQ(panel->level_up_screen(), nullptr);

    EXPECT_TRUE(press_view_button(*panel, 30, 310));
    vexlo::BasicScreen* first = panel->level_up_screen();
    ASSERT_NE(dynamic_cast<LevelUpScreen*>(first), nullptr);
    // Opened from the panel, the page is for looking only and cannot spend a skill point.
    EXPECT_TRUE(static_cast<LevelUpScreen*>(first)->level_up_control().is_browse());
    // The screen is checked as the top one after a step, which gives the screen manager its turn
    // to bring it up.
    step();
    EXPECT_EQ(screens().top_screen(), first);

    // From here on the test no longer uses `first`, whose page has been popped, and asks the panel
    // for the current page instead.
    screens().pop_screen();
    step();
    EXPECT_TRUE(press_view_button(*panel, 30, 310));
    EXPECT_NE(panel->level_up_screen(), nullptr);
    step();
    EXPECT_EQ(screens().top_screen(), panel->level_up_screen()) << "a new page replaced the first";
    screens().pop_screen();
    step();

    // A press another control took opens nothing.
    input.set_cursor_position({30, 310});
    vexlo::SelectPressEvent taken(input);
    taken.set_taker(&root);
    EXPECT_FALSE(panel->view_button().process_event(taken).value());

    panel->open_quest_journal();
    EXPECT_NE(dynamic_cast<QuestScreen*>(panel->quest_screen()), nullptr);
    // Opening the journal also marks the button's hint as shown for this user.
    EXPECT_TRUE(session->user()->has_shown_hint("quest_button_tt"));
    step();
    EXPECT_EQ(screens().top_screen(), panel->quest_screen());
}

// The button just raises a flag, which stays up until the owner clears it. The rest is about
// lifetime: the panel may go before the inventory it listens to, or after it.
TEST_F(StatusPanel, TheMenuFlagWaitsForTheOwnerAndTheGonePanelHearsNoMoreOfTheInventory) {
    Game& game = begin();
    auto panel = make_panel();
    panel->on_menu_button();
    EXPECT_TRUE(panel->menu_requested());
    panel->clear_menu_request();
    EXPECT_FALSE(panel->menu_requested());
    panel.reset();
    add(game, "water", 2); // a listener left behind would write into the freed panel
    EXPECT_EQ(game.current_farm()->inventory().item_count(Water()), 2);

    // A panel that outlives its game's farms (a town's, as a new game replaces the
    // old) leaves the freed inventory alone.
    panel = make_panel();
    // The old game's farms go here while the panel still exists, so the reset below runs the
    // panel's destructor after its inventory is gone. `game` is not used past this point.
    session->saved_games()->new_game("adventure");
    panel.reset();
}
