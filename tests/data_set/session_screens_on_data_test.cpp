// The session screens on the built data set, as the running game shows
// them: each is pushed over a plain backdrop on the game's own screen
// system, faded in and drawn; every button and text must lie inside the
// window, carry a real text (not a missing key) and have a size, and the
// pictures are written into the build's "screenshots" folder (one PNG per
// screen) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_set/game_data.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "tarvo/paths.h"
#include "tarvo/properties/property_manager.h"
#include "tarvo/vexlo/gui/string_button.h"
#include "tarvo/vexlo/property_manager_registry.h"
#include "tarvo/vexlo/quests/quest.h"
#include "tarvo/vexlo/skin.h"
#include "tarvo/vexlo/user_paths.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/town.h"
#include "verdel/progress/trader.h"
#include "verdel/progress/user.h"
#include "verdel/screens/buy_shop_screen.h"
#include "verdel/screens/continue_day_screen.h"
#include "verdel/screens/game_menu_screen.h"
#include "verdel/screens/level_up_screen.h"
#include "verdel/screens/load_game_screen.h"
#include "verdel/screens/new_or_continue_game_screen.h"
#include "verdel/screens/options_screen.h"
#include "verdel/screens/pause_screen.h"
#include "verdel/screens/quest_dialog_screen.h"
#include "verdel/screens/quest_info_screen.h"
#include "verdel/screens/quest_screen.h"
#include "verdel/screens/save_game_screen.h"
#include "verdel/screens/select_difficult_screen.h"
#include "verdel/screens/select_quest_dialog_screen.h"
#include "verdel/screens/sell_shop_screen.h"
#include "verdel/support/temp_profiles_folder.h"
#include "vexlo/support/installed_property_managers.h"

namespace verdel = tarvo::verdel;
namespace vexlo = tarvo::vexlo;

namespace {

// A plain screen under the one looked at, as the map or the farm would be.
class Backdrop : public vexlo::BasicScreen {
public:
    explicit Backdrop(verdel::App& app) : BasicScreen(app.farm_screen_system(), "root/main_menu") {}
};

class SessionScreensOnData : public ::testing::Test {
protected:
    SessionScreensOnData() {
        vexlo::reset_user_paths();
        std::filesystem::current_path(game_folder());
        app = std::make_unique<verdel::App>();
        app->mWidth = 800;
        app->mHeight = 600;
        app->set_update_step(32);
        app->mSoundManager = std::make_unique<Kavo::DSoundManager>(&window, false);
        GetPakInterface()->AddPakFile("main.pak");
        managers = std::make_unique<InstalledPropertyManagers>();
        // The properties are loaded without remembering their files, so nothing is written back.
        vexlo::language_property_manager()->load("xml/properties_en.xml");
        vexlo::common_property_manager()->load("xml/properties.xml");
        vexlo::set_skin_file("xml/en/skin_en.xml");
        vexlo::set_skin_language("en");
        vexlo::set_skin_text_file("xml/en/en.xml");
        vexlo::set_resources_file("xml/resource.xml");
        vexlo::set_data_folder("data/");
        vexlo::set_screen_dimensions({800, 600});
        vexlo::create_skin();
        vexlo::set_common_skin_file("xml/common_skin.xml");
        vexlo::create_common_skin();
        verdel::ResourceManager::set_instance(std::make_shared<verdel::ResourceManager>());
        if (!app->mResourceManager->LoadResources("Common"))
            ADD_FAILURE() << app->mResourceManager->GetErrorText();
        session = std::make_unique<verdel::GameSession>(app.get());
        session->set_user(std::make_shared<verdel::User>("Ann", "1"));
        session->saved_games()->new_game("adventure");
        session->game().attach(session.get());
        frame.Create(800, 600);
        backdrop = std::make_unique<Backdrop>(*app);
        screens().push_screen(backdrop.get());
        screens().update();
    }
    ~SessionScreensOnData() override {
        screens().pop_all_screens();
        screens().update();
        backdrop.reset();
        session.reset();
        verdel::ResourceManager::set_instance(nullptr);
        vexlo::destroy_common_skin();
        vexlo::destroy_skin();
        vexlo::set_screen_dimensions({0, 0});
    }

    verdel::FarmScreenSystem& screens() { return app->farm_screen_system(); }

    // Pushes the screen modal over the backdrop, lets its fade run and writes the picture.
    void show(vexlo::BasicScreen& screen, const std::string& name) {
        screens().push_modal_screen(&screen);
        shoot(screen, name);
    }
    // Lets the fade of the pushed screen run and writes the picture.
    void shoot(vexlo::BasicScreen& screen, const std::string& name) {
        for (int i = 0; i < 12; ++i) {
            draw();
            screens().update();
        }
        draw();
        EXPECT_TRUE(write_screenshot(frame, "screen_" + name + ".png")) << name;
        const auto root = screen.control().absolute_position();
        const auto size = screen.control().dimensions();
        EXPECT_GE(root.x(), 0) << name;
        EXPECT_GE(root.y(), 0) << name;
        EXPECT_LE(root.x() + size.width(), 800) << name;
        EXPECT_LE(root.y() + size.height(), 600) << name;
    }
    void close() {
        screens().pop_screen();
        screens().update();
    }
    void draw() {
        Kavo::Graphics g(&frame);
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
        app->mWidgetManager->DrawWidgetsTo(g);
    }
    // A shown control of a screen: inside the window, with a size.
    static void expect_placed(vexlo::Control& control, const std::string& what) {
        if (!control.is_visible())
            return;
        const auto at = control.absolute_position();
        const auto size = control.dimensions();
        EXPECT_GT(size.width(), 0) << what;
        EXPECT_GT(size.height(), 0) << what;
        EXPECT_GE(at.x(), 0) << what;
        EXPECT_GE(at.y(), 0) << what;
        EXPECT_LE(at.x() + size.width(), 800) << what;
        EXPECT_LE(at.y() + size.height(), 600) << what;
    }
    static void expect_button(vexlo::StringButton& button, const std::string& what) {
        expect_placed(button, what);
        EXPECT_EQ(button.label().find(L"root/"), std::wstring::npos) << what;
        EXPECT_NE(button.current_image(), nullptr) << what;
    }
    static void expect_text(vexlo::TextSpot& text, const std::string& what) {
        if (!text.is_visible())
            return;
        EXPECT_EQ(text.text().find(L"root/"), std::wstring::npos) << what;
        EXPECT_FALSE(text.lines().empty()) << what;
        EXPECT_GT(text.dimensions().width(), 0) << what;
    }

    // Any non-null address stands for the main window.
    const int window = 0;
    ProfilesInTestFolder profiles;
    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    std::unique_ptr<verdel::App> app;
    std::unique_ptr<InstalledPropertyManagers> managers;
    std::unique_ptr<verdel::GameSession> session;
    Kavo::MemoryImage frame;
    std::unique_ptr<Backdrop> backdrop;
};

} // namespace

TEST_F(SessionScreensOnData, TheRoadIntoAGame) {
    {
        verdel::NewOrContinueGameScreen screen(*session, nullptr);
        show(screen, "new_or_continue");
        for (auto* button : {&screen.new_game_button(), &screen.continue_button(), &screen.load_button(),
                             &screen.return_button()})
            expect_button(*button, "new or continue");
        expect_text(screen.text(), "new or continue text");
        screen.on_new_game();
        screens().update();
        verdel::MessageScreen* question = screen.confirmation();
        ASSERT_NE(question, nullptr);
        show(*question, "new_game_question");
        expect_button(question->yes_button(), "yes");
        expect_button(question->no_button(), "no");
        close();
        close();
    }
    {
        verdel::SelectDifficultScreen screen(*session);
        show(screen, "difficulty");
        expect_button(screen.casual_button(), "casual");
        expect_button(screen.hardcore_button(), "hardcore");
        expect_placed(screen.tutorial_box(), "tutorial box");
        expect_text(screen.header(), "difficulty header");
        close();
    }
}

TEST_F(SessionScreensOnData, TheGameMenuAndItsSaveAndLoadLists) {
    verdel::SavedGames& saves = *session->saved_games();
    ASSERT_TRUE(saves.save_slot(1));
    {
        verdel::GameMenuScreen menu(*session);
        show(menu, "game_menu");
        for (auto* button : {&menu.back_button(), &menu.options_button(), &menu.exit_button(), &menu.save_button(),
                             &menu.load_button(), &menu.quest_button()})
            expect_button(*button, "game menu");
        // The options the menu opens.
        menu.on_options();
        ASSERT_NE(menu.options_screen(), nullptr);
        shoot(*menu.options_screen(), "options");
        expect_button(menu.options_screen()->credits_button(), "options credits");
        expect_placed(menu.options_screen()->full_screen_box(), "options box");
        close();
        close();
    }
    {
        verdel::SaveGameScreen save(*session);
        show(save, "save");
        ASSERT_EQ(save.slot_buttons().size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            expect_button(*save.slot_buttons()[i], "save slot " + std::to_string(i));
            expect_text(save.slot_texts()[i]->spot(), "save slot text " + std::to_string(i));
        }
        expect_button(save.back_button(), "save back");
        close();
    }
    {
        verdel::LoadGameScreen load(*session);
        show(load, "load");
        ASSERT_EQ(load.slot_buttons().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            expect_button(*load.slot_buttons()[i], "load slot " + std::to_string(i));
            expect_text(load.slot_texts()[i]->spot(), "load slot text " + std::to_string(i));
        }
        expect_button(load.back_button(), "load back");
        close();
    }
}

TEST_F(SessionScreensOnData, TheScreensOverADay) {
    {
        verdel::PauseScreen pause(*app);
        show(pause, "pause");
        expect_text(pause.pause_text(), "pause");
        close();
    }
    {
        verdel::ContinueDayScreen day_end(*session);
        show(day_end, "day_end");
        expect_button(day_end.leave_button(), "day end");
        close();
    }
    {
        session->user()->clear_shown_hints();
        session->game().tutorials().set_enabled(true);
        verdel::LevelUpScreen level_up(*session, false);
        show(level_up, "level_up");
        ASSERT_NE(level_up.balloon(), nullptr);
        expect_placed(*level_up.balloon(), "level-up balloon");
        close();
    }
}

TEST_F(SessionScreensOnData, TheQuestScreens) {
    verdel::Game& game = session->game();
    verdel::Town& town = *game.town("location_1");
    verdel::QuestManager& quests = town.quest_manager();
    quests.update_quests();
    {
        verdel::QuestScreen journal(*app, game);
        show(journal, "journal");
        expect_button(journal.ok_button(), "journal ok");
        expect_placed(journal.next_button(), "journal next");
        expect_placed(journal.prev_button(), "journal prev");
        expect_text(journal.header(), "journal header");
        close();
    }
    {
        verdel::QuestInfoScreen info(*app, quests);
        show(info, "quest_list");
        close();
    }
    ASSERT_FALSE(quests.available_sub_quests().empty());
    const verdel::QuestManager::SubQuestSet& offered = quests.available_sub_quests().begin()->second;
    {
        verdel::SelectQuestDialogScreen choice(*app, offered);
        show(choice, "sub_quest_choice");
        for (const auto& button : choice.buttons()) {
            expect_placed(*button, "sub-quest choice");
            EXPECT_EQ(button->label().find(L"root/"), std::wstring::npos);
        }
        close();
    }
    {
        verdel::QuestDialogScreen dialog(*app, **offered.begin(), quests);
        show(dialog, "quest_dialog");
        ASSERT_NE(dialog.root_page(), nullptr);
        expect_text(dialog.root_page()->text(), "quest dialog text");
        EXPECT_NE(dialog.root_page()->talker().image(), nullptr);
        for (const auto& button : dialog.root_page()->buttons())
            expect_placed(*button, "quest dialog button");
        close();
    }
}

TEST_F(SessionScreensOnData, TheTraderTables) {
    verdel::Trader trader;
    for (const char* name : {"romashka", "bell_1", "rose_1", "rake", "water"})
        trader.buy_list.insert({"any", name});
    {
        verdel::BuyShopScreen shop(*session, trader);
        show(shop, "buy");
        EXPECT_FALSE(shop.shown_rows().empty());
        for (const auto& row : shop.shown_rows())
            expect_placed(*row, "buy row");
        close();
    }
}
