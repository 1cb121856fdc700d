#include "verdel/model/game_main.h"

#include <exception>
#include <memory>
#include <string>

#include "kavo/imagelib/image_lib.h"
#include "kavo/paths.h"
#include "kavo/rasterizer/triangle_draw_table.h"
#include "platform/code_page.h"
#include "platform/instance_lock.h"
#include "platform/window.h"
#include "tarvo/error_report.h"
#include "tarvo/player_file.h"
#include "tarvo/properties/property_manager.h"
#include "vexlo/config/config_value.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/properties/vexlo_property_manager.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/app/written_back_file.h"
#include "verdel/model/app.h"
#include "verdel/model/difficulty_table.h"
#include "verdel/model/file_notices.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/game_session.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/start_up_files.h"
#include "verdel/model/temporary_file_reads.h"
#include "verdel/model/user_options.h"
#include "verdel/screens/game_screens.h"

namespace tarvo::verdel {

namespace {

// The logo and loading screens first (loading "Common" with progress), or the
// main menu with "Common" loaded before the window shows.
vexlo::ConfigValueReadOnly<bool> show_load_progress("debug/@show_load_progress", true);

// The window class's icon: the data set's picture in place of icon resource 102.
void set_class_icon() {
    std::unique_ptr<ImageLib::Image> icon = ImageLib::GetImage("images\\icon\\icon");
    if (!icon || icon->GetBits() == nullptr)
        return;
    const uint32_t* bits = icon->GetBits();
    platform::set_window_class_icon({bits, bits + size_t(icon->GetWidth()) * size_t(icon->GetHeight())},
                                    icon->GetWidth(), icon->GetHeight());
}

// Makes the difficulty table the one `difficulty_table` answers for as long as it lives.
class CurrentDifficultyTable {
public:
    CurrentDifficultyTable() { set_difficulty_table(&table_); }
    ~CurrentDifficultyTable() { set_difficulty_table(nullptr); }
    CurrentDifficultyTable(const CurrentDifficultyTable&) = delete;
    CurrentDifficultyTable& operator=(const CurrentDifficultyTable&) = delete;

private:
    DifficultyTable table_;
};

// The first screen, the menu music and the main loop; a standard exception
// escaping them is reported under the game's title, shutdown goes on and the
// answer is false.
bool run_guarded(App& app, GameSession& session) {
    try {
        if (show_load_progress.value())
            show_logo_screen(session);
        else
            show_main_menu(session);
        app.music_player().load("data/music/menu_list.txt");
        app.music_player().play();
        CurrentDifficultyTable difficulties;
        app.Start();
        return true;
    } catch (const std::exception& e) {
        const std::string text = std::string("The game stopped because of an error: ") + e.what();
        report_error(text.c_str(), platform::cp1251::to_narrow(app.mWindowTitle).c_str(), 0);
        return false;
    }
}

// The properties changed are written while the notices can still be told (a failure among them);
// where the player heard at the start that nothing of this run can be kept, they are not tried.
// Either way they are not tried again as the program ends.
void settle_property_changes(bool nothing_kept) {
    for (properties::PropertyManager* manager : {vexlo::language_property_manager(), vexlo::common_property_manager()})
        if (manager) {
            if (!nothing_kept)
                manager->save_if_changed();
            manager->set_changed(false);
        }
    vexlo::set_properties_save_teller({});
}

void release_screens() {
    release_logo_screen();
    release_loading_screen();
    release_bugs_loading_screen();
    release_main_menu();
    release_credits_screen();
}

} // namespace

void load_properties(App& app) {
    const std::string& language = read_language_id();
    const std::string language_file = data_dir() + "/properties_" + language + ".xml";
    const std::string common_file = data_dir() + "/properties" + ".xml";
    app.set_language_properties_file(language_file);
    if (properties::PropertyManager* manager = vexlo::language_property_manager())
        vexlo::open_data_properties(*manager, language_file);
    app.set_properties_file(common_file);
    if (properties::PropertyManager* manager = vexlo::common_property_manager())
        vexlo::open_data_properties(*manager, common_file);
}

void settle_half_written_files(App& app, bool pictures_loaded) {
    // Only the copy that holds the profile's lock may judge its half-written files.
    if (!app.mInstanceMutex || !app.mInstanceMutex->acquired() || Kavo::GetAppDataPath().empty())
        return;
    sweep_player_files(Kavo::GetAppDataPath(),
                       pictures_loaded ? saved_game_temporary_reads : start_up_temporary_reads);
}

int game_main() {
    vexlo::set_text_properties_enabled(true);
    App app;
    return game_main(app);
}

int game_main(App& app) {
    app.mWidth = 800;
    app.mHeight = 600;
    app.mAutoEnable3D = true;
    // Before the framework starts: its single-instance lock lies beside the player's data, so
    // that two copies on one profile see each other whatever their runtime folders.
    Kavo::SetAppDataSubFolder("\\Tarvo\\Verdel\\");
    app.Init();
    set_class_icon();
    app.MakeWindow();
    set_publisher_folder(read_publisher_folder().c_str());
    vexlo::set_user_path_postfix(app.mCompanyName + "/" + app.mProductName + "/" + publisher_folder() + "/");
    load_properties(app);

    const std::string& language = read_language_id();
    const std::string skin_folder = data_dir() + "/" + language + "/";
    vexlo::set_skin_file(skin_folder + "skin_" + language + ".xml");
    vexlo::set_skin_language(language);
    vexlo::set_skin_text_file(skin_folder + language + ".xml");
    vexlo::set_resources_file(data_dir() + "/resource.xml");
    vexlo::set_screen_dimensions({app.mWidth, app.mHeight});
    vexlo::Skin& skin = show_load_progress.value() ? vexlo::create_skin() : vexlo::create_skin_and_load("Common");
    vexlo::set_common_skin_file(data_dir() + "/common_skin.xml");
    vexlo::create_common_skin();
    apply_options(app);
    // No profile was read yet; the saved games wait for the pictures (show_main_menu).
    settle_half_written_files(app, false);
    // The texts are there now. A data folder that cannot be written in covers every write's failure.
    const bool nothing_kept = tell_player_if_data_folder_unwritable(vexlo::product_path());
    vexlo::set_properties_save_teller([](const SaveResult& failed) { tell_player_if_not_saved(failed, "properties_"); });
    tell_player_of_configuration(app.start_up_configuration());
    if (const std::string settings = app.RegistryFileLeftAlone(); !settings.empty())
        tell_player_of_file(settings, "settings_unreadable_in_place");
    tell_player_if_settings_kept_aside(app);

    app.mWindowTitle = skin.text("root/app/@title");
    if (app.mMainWindow)
        app.mMainWindow->set_title(platform::cp1251::wide_to_utf8(app.mWindowTitle));
    Kavo::InitTriangleDrawTable();

    bool ran = false;
    {
        GameSession session(&app);
        ran = run_guarded(app, session);
        // Here, not from a destructor at exit: the file layer and the log are still there.
        for (const SaveResult& failed : save_unsaved_high_score_tables())
            tell_player_if_not_saved(failed);
        set_option_full_screen(!app.mWindowed);
        tell_player_if_not_saved(app.save_options(), "options_");

        if (vexlo::Skin* main_skin = vexlo::skin())
            main_skin->clear_image_cache();
        release_screens();
        ResourceManager::instance()->clear();
    } // the session writes the profile and the game as it goes
    settle_property_changes(nothing_kept);
    // The screens are done and every file written: what the player was not told yet goes in a box.
    show_file_notices_in_box();
    return app.mDemoStalled || !ran ? 1 : 0;
}

} // namespace tarvo::verdel
