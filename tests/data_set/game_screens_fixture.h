#pragma once
// The game's own screens on the built data set, headless: the game's
// application in the program's folder with both archives, the properties,
// skins, strings and the "Common" group as start-up installs them, a manual
// clock, the sound manager without a device, a profile in a temporary per-user folder
// and a new adventure game. Push screens on `screens()`, step them, and draw
// every shown widget into `frame`.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data_set/game_data.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "tarvo/vexlo/user_paths.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/screens/game_screens.h"
#include "verdel/support/temp_profiles_folder.h"
#include "vexlo/support/installed_property_managers.h"

class GameScreensFixture : public ::testing::Test {
protected:
    GameScreensFixture() {
        platform::crt_srand(1);
        app->mWidth = 800;
        app->mHeight = 600;
        // The manifest loads its sounds; nothing plays without a device.
        app->mSoundManager = std::make_unique<Kavo::DSoundManager>(&window_, false);
        install_game_skins();
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        if (!app->mResourceManager->LoadResources("Common"))
            ADD_FAILURE() << app->mResourceManager->GetErrorText();
        session = std::make_unique<tarvo::verdel::GameSession>(app.get());
        frame.Create(800, 600);
    }
    ~GameScreensFixture() override {
        // The start-up screens live in holders of their own, as long as the program's session.
        tarvo::verdel::release_logo_screen();
        tarvo::verdel::release_loading_screen();
        tarvo::verdel::release_bugs_loading_screen();
        tarvo::verdel::release_main_menu();
        tarvo::verdel::release_credits_screen();
        session.reset();
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        remove_game_skins();
        app.reset();
        tarvo::vexlo::reset_user_paths();
    }

    tarvo::verdel::FarmScreenSystem& screens() { return app->farm_screen_system(); }

    // A profile, made current, with a new adventure game.
    tarvo::verdel::Game& start_game() {
        session->set_user(std::make_shared<tarvo::verdel::User>("Ann", "1"));
        session->saved_games()->new_game("adventure");
        session->game().attach(session.get());
        return session->game();
    }

    // Every shown top-level widget draws into `frame`, then one game step passes.
    void step() {
        draw_frame();
        screens().update();
        clock.advance_ms(app->update_step());
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    void draw_frame() {
        Kavo::Graphics g(&frame);
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
        app->mWidgetManager->DrawWidgetsTo(g);
    }

    // Enters the program's folder before the application is made (it opens its archive there).
    struct InGameFolder {
        InGameFolder() {
            std::filesystem::current_path(game_folder());
            open_game_archives();
        }
    };

    int window_ = 0; // any non-null address stands for the main window
    AppEnvironment environment;
    ProfilesInTestFolder profiles;
    InGameFolder folder;
    platform::ManualClock clock;
    platform::ScopedClock scoped_clock{clock};
    std::unique_ptr<tarvo::verdel::App> app = std::make_unique<tarvo::verdel::App>();
    InstalledPropertyManagers managers;
    std::unique_ptr<tarvo::verdel::GameSession> session;
    Kavo::MemoryImage frame;
};
