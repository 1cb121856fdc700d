#pragma once
// The first town's farm day on the built data set, as the game shows it: the game's application in
// the program's folder with both archives, the properties, skins, strings and the "Common" group as
// start-up installs them, a manual clock, a sound manager without a device, a profile in a temporary
// per-user folder and a new adventure game whose farm has a flower in each of its beds. The day is
// pushed on the game's screen system and stepped past its loading and its fade; each frame draws every
// shown top-level widget into `frame`, as the main loop draws the screen.
#include <filesystem>
#include <memory>
#include <string>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/pak_interface.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/sound/music_interface.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/headless.h"
#include "tarvo/paths.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/support/installed_property_managers.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/screens/bugs_loading_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/model/game_documents.h"
#include "verdel/support/temp_profiles_folder.h"
#include "verdel/support/verdel_process_state.h"

namespace bench {

class FarmDayOnData {
public:
    FarmDayOnData() {
        if (!folder_.ready) {
            error_ = "the data set is not built beside the program";
            return;
        }
        // As a new process, and as one again afterwards: the process-wide caches (the game's documents,
        // paths, sounds) would otherwise carry the data set into later rows, or an earlier row into this.
        forget_process_state();
        tarvo::vexlo::set_text_properties_enabled(true);
        app->mWidth = 800;
        app->mHeight = 600;
        app->set_update_step(32); // the game's configured step
        app->mSoundManager = std::make_unique<Kavo::DSoundManager>(&window_, false);
        app->mMusicInterface = std::make_unique<Kavo::MusicInterface>();
        install_skins();
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        if (!app->mResourceManager->LoadResources("Common")) {
            error_ = "the Common group does not load: " + app->mResourceManager->GetErrorText();
            return;
        }
        session = std::make_unique<tarvo::verdel::GameSession>(app.get());
        make_screen(frame);
        session->set_user(std::make_shared<tarvo::verdel::User>("Ann", "1"));
        session->saved_games()->new_game("adventure");
        tarvo::verdel::Game& game = session->game();
        game.attach(session.get());
        game.set_location("location_1");
        game.enter_farm();
        while (plant("romashka")) {}
        game.tutorials().set_enabled(false);
        session->user()->add_shown_hint("first_flower");
        day = std::make_unique<tarvo::verdel::GameScreen>(*session);
        screens().push_screen(day.get());
        for (int i = 0; i < 3000 && (screens().top_screen() != day.get() || tarvo::verdel::is_preloading_bugs()); ++i)
            step();
        if (screens().top_screen() != day.get()) {
            error_ = "the farm day did not come up";
            return;
        }
        // Past the day's fade, five seconds into the day.
        for (int i = 0; i < 150; ++i)
            step();
    }
    ~FarmDayOnData() {
        if (session)
            screens().pop_all_screens();
        screens().update();
        day.reset();
        tarvo::verdel::release_logo_screen();
        tarvo::verdel::release_loading_screen();
        tarvo::verdel::release_bugs_loading_screen();
        tarvo::verdel::release_main_menu();
        tarvo::verdel::release_credits_screen();
        session.reset();
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        tarvo::vexlo::destroy_common_skin();
        tarvo::vexlo::destroy_skin();
        app.reset();
        tarvo::vexlo::set_screen_dimensions({0, 0});
        tarvo::vexlo::reset_user_paths();
        tarvo::vexlo::set_text_properties_enabled(false);
        forget_process_state();
    }
    FarmDayOnData(const FarmDayOnData&) = delete;
    FarmDayOnData& operator=(const FarmDayOnData&) = delete;

    // Empty when the day is on top and running.
    const std::string& error() const { return error_; }

    tarvo::verdel::FarmScreenSystem& screens() { return app->farm_screen_system(); }
    tarvo::verdel::Farm& farm() { return *session->game().current_farm(); }

    // One game step of the screens, the clock moved on by the step.
    void update() {
        screens().update();
        clock.advance_ms(app->update_step());
    }
    // The frame: every shown top-level widget over what the last frame left, as the main loop draws
    // (the day's field covers the whole screen).
    void draw(Kavo::Image& onto) {
        Kavo::Graphics g(&onto);
        app->mWidgetManager->DrawWidgetsTo(g);
    }
    void step() {
        draw(frame);
        update();
    }
    // An 800x600 image as opaque as the screen image the main loop draws onto.
    static void make_screen(Kavo::MemoryImage& image) {
        image.Create(800, 600);
        image.SetImageMode(false, false);
    }

private:
    static void forget_process_state() {
        reset_verdel_process_state();
        tarvo::verdel::forget_game_documents();
    }
    // Start-up's order: the properties (their files not remembered, so nothing is written back),
    // then the skins over the manifest.
    static void install_skins() {
        tarvo::vexlo::language_property_manager()->load("xml/properties_en.xml");
        tarvo::vexlo::common_property_manager()->load("xml/properties.xml");
        tarvo::vexlo::set_skin_file("xml/en/skin_en.xml");
        tarvo::vexlo::set_skin_language("en");
        tarvo::vexlo::set_skin_text_file("xml/en/en.xml");
        tarvo::vexlo::set_resources_file("xml/resource.xml");
        tarvo::vexlo::set_data_folder("data/");
        tarvo::vexlo::set_screen_dimensions({800, 600});
        tarvo::vexlo::create_skin();
        tarvo::vexlo::set_common_skin_file("xml/common_skin.xml");
        tarvo::vexlo::create_common_skin();
    }
    bool plant(const std::string& kind) {
        tarvo::verdel::Game& game = session->game();
        auto vegetation = std::dynamic_pointer_cast<tarvo::verdel::Vegetation>(game.item_creator().create_item(kind));
        if (!vegetation)
            return false;
        game.add_item(vegetation);
        return game.current_farm()->plant_vegetation(vegetation);
    }

    // Enters the program's folder before the application is made (it opens its archive there) and
    // publishes the data set's archives for the day only: the process's archive layer is replaced by
    // one with both archives, and by an empty one afterwards, so that later rows read their own files
    // of the same names from their folders.
    struct InGameFolder {
        InGameFolder() {
            std::filesystem::current_path(VERDEL_GAME_DIR);
            replace_archives();
            ready = gPakInterface->AddPakFile("xml.pak") && gPakInterface->AddPakFile("main.pak");
        }
        ~InGameFolder() { replace_archives(); }
        InGameFolder(const InGameFolder&) = delete;
        InGameFolder& operator=(const InGameFolder&) = delete;
        static void replace_archives() {
            delete gPakInterface; // unpublishes it
            gPakInterface = new PakInterface();
        }
        bool ready;
    };

    // No window and no sound device, as in the tests.
    struct Headless {
        Headless() { platform::force_headless(); }
    };
    Headless headless_;
    int window_ = 0; // any non-null address stands for the main window
    ProfilesInTestFolder profiles_;
    AppEnvironment environment_;
    tarvo::ScopedModuleFilePath program_{environment_.dir.path() + "/program/verdel"};
    InGameFolder folder_;
    std::string error_;

public:
    platform::ManualClock clock;
    platform::ScopedClock scoped_clock{clock};
    std::unique_ptr<tarvo::verdel::App> app = std::make_unique<tarvo::verdel::App>();
    InstalledPropertyManagers managers;
    std::unique_ptr<tarvo::verdel::GameSession> session;
    std::unique_ptr<tarvo::verdel::GameScreen> day;
    Kavo::MemoryImage frame;
};

} // namespace bench
