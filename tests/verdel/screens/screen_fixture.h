#pragma once
// A headless game screen test: the game's application in temporary folders
// (a profile's files go to a temporary XDG folder), an 800 x 600 window
// without a display, a manual clock, the C runtime generator seeded with 1,
// recording sound, music and message-box sinks, a tiny main skin with its
// strings and a button style over a fixed-width font, in-memory property
// managers, and pictures of the game's image cache by file name.
//
// Declare pictures (add_picture), skin entries (skin_xml), texts
// (strings_xml) and properties before the first screen, then push screens
// on `screens()` and drive them with step(), key() and click().
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/sound/music_interface.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "support/raw_file.h"
#include "tarvo/paths.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/support/farm_items_fixture.h"
#include "verdel/support/property_managers.h"
#include "verdel/support/recording_sounds.h"
#include "verdel/support/temp_profiles_folder.h"
#include "vexlo/support/fixed_width_font.h"
#include "vexlo/support/picture_table_app.h"

// Records the songs asked for; plays none.
class RecordingMusic : public Kavo::MusicInterface {
public:
    std::vector<std::string> calls;
    bool LoadMusic(int id, const std::string& file) override {
        calls.push_back("load " + std::to_string(id) + " " + file);
        return true;
    }
    void PlayMusic(int id, int, bool) override { calls.push_back("play " + std::to_string(id)); }
    void StopAllMusic() override { calls.push_back("stop all"); }
};

// The game's application with pictures from a table and test fonts.
class ScreenTestApp : public PictureTableApp<tarvo::verdel::App> {
public:
    ScreenTestApp() {
        mSoundManager.reset(sounds = new RecordingSounds);
        mMusicInterface.reset(music = new RecordingMusic);
        mWidth = 800;
        mHeight = 600;
    }

    RecordingSounds* sounds = nullptr;
    RecordingMusic* music = nullptr;
};

class ScreenFixture : public ::testing::Test, private ProfilesInTestFolder {
public:
    // The id of the one test font: 10 pixels a character, 20 a line.
    static constexpr const char* font_id = "FONT";

    ScreenFixture() {
        platform::crt_srand(1);
        tarvo::vexlo::set_screen_dimensions({800, 600});
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        session = std::make_unique<tarvo::verdel::GameSession>(app.get());
        frame.Create(800, 600);
        // The buttons' style: every state in the test font.
        for (const char* state : {"normal_font", "active_font", "disabled_font"})
            InMemoryPropertyManagers::set(managers.language(), "root/button_styles/normal", state, font_id);
        for (const char* state : {"normal_font", "active_font", "disabled_font"})
            InMemoryPropertyManagers::set(managers.language(), "root/button_styles/normal_small", state, font_id);
    }
    ~ScreenFixture() override {
        session.reset();
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        app.reset();
        if (skin_installed_) {
            tarvo::vexlo::destroy_common_skin();
            tarvo::vexlo::destroy_skin();
            tarvo::vexlo::set_data_folder("data/");
        }
        tarvo::vexlo::set_screen_dimensions({0, 0});
        tarvo::vexlo::reset_user_paths();
    }

    // The main and common skin from skin_xml and strings_xml, with the test font; once.
    void install_skin() {
        if (skin_installed_)
            return;
        skin_installed_ = true;
        const std::filesystem::path dir = environment.dir / "skin";
        std::filesystem::create_directories(dir);
        write_raw(dir / "skin.xml", skin_xml);
        write_raw(dir / "strings.xml", strings_xml);
        std::string manifest = "<ResourceManifest><Resources id=\"test\">";
        for (const std::string& id : font_ids)
            manifest += "<Font id=\"" + id + "\" path=\"font.txt\"/>";
        write_raw(dir / "resources.xml", manifest + "</Resources></ResourceManifest>");
        tarvo::vexlo::set_data_folder("");
        app->mResourceManager->ParseResourcesFile(dir / "resources.xml");
        for (const std::string& id : font_ids) {
            auto* test_font = new FixedWidthFont; // owned by the resource manager
            test_font->paint = true;
            app->supply_font(id, test_font);
        }
        tarvo::vexlo::set_skin_file(dir / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir / "strings.xml");
        tarvo::vexlo::create_skin();
        tarvo::vexlo::set_common_skin_file(dir / "skin.xml");
        tarvo::vexlo::create_common_skin();
        // Images after the skins, whose creation starts the manifest anew.
        std::string images = "<ResourceManifest><Resources id=\"test_images\">";
        for (const auto& [id, picture] : image_ids)
            images += "<Image id=\"" + id + "\" path=\"" + picture + "\"/>";
        write_raw(dir / "images.xml", images + "</Resources></ResourceManifest>");
        app->mResourceManager->ParseResourcesFile(dir / "images.xml");
    }

    tarvo::verdel::FarmScreenSystem& screens() {
        install_skin();
        return app->farm_screen_system();
    }
    // A picture of the game's image cache (and of the skin) by file name.
    void add_picture(const std::string& name, int width, int height, uint32_t colour) {
        app->add_picture(name, width, height, colour);
    }
    void add_picture(const std::string& name, int width, int height, std::vector<uint32_t> pixels) {
        app->add_picture(name, width, height, std::move(pixels));
    }

    // A profile, made current.
    tarvo::verdel::User& log_in(const std::string& name = "Ann") {
        session->set_user(std::make_shared<tarvo::verdel::User>(name, "1"));
        return *session->user();
    }
    // A new adventure game of the current profile (one is logged in first when none is).
    tarvo::verdel::Game& start_game() {
        install_skin();
        if (!session->has_user())
            log_in();
        std::filesystem::create_directories("xml/locations");
        write_raw("xml/locations/items.xml", test_items_document);
        session->saved_games()->new_game("adventure");
        session->game().attach(session.get());
        return session->game();
    }

    // One game step after a drawn frame (push-screen effects only advance after one).
    void step() {
        draw_frame();
        screens().update();
        clock.advance_ms(app->update_step());
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    // Every visible top-level widget draws into `frame`.
    void draw_frame() {
        Kavo::Graphics g(&frame);
        app->mWidgetManager->DrawWidgetsTo(g);
    }
    // Key down and up.
    void key(int virtual_key) {
        screens().on_message(platform::WM_KEYDOWN, uint64_t(virtual_key), 0);
        screens().on_message(platform::WM_KEYUP, uint64_t(virtual_key), 0);
    }
    void move_mouse(int x, int y) { screens().on_message(platform::WM_MOUSEMOVE, 0, point(x, y)); }
    // Left press and release at a point of the window.
    void click(int x, int y) {
        move_mouse(x, y);
        screens().on_message(platform::WM_LBUTTONDOWN, 1, point(x, y));
        screens().on_message(platform::WM_LBUTTONUP, 0, point(x, y));
    }
    // The top screen as the given kind; null when it is another.
    template <class Screen>
    Screen* top() {
        return dynamic_cast<Screen*>(screens().top_screen());
    }
    // A property's text; empty when missing.
    std::string language_value(const std::string& path, const std::string& name) {
        return value_of(managers.language(), path, name);
    }
    std::string common_value(const std::string& path, const std::string& name) {
        return value_of(managers.common(), path, name);
    }
    static std::string value_of(tarvo::properties::PropertyManager& manager, const std::string& path,
                                const std::string& name) {
        const tarvo::properties::Properties* set = manager.find_properties(path);
        const tarvo::properties::Property* property = set ? set->find_property(name) : nullptr;
        return property ? property->value() : std::string();
    }
    static int64_t point(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

    std::string skin_xml = "<root/>";
    std::string strings_xml = "<root/>";
    // Font resources of the skin, each the test font.
    std::vector<std::string> font_ids{font_id};
    // Image resources of the skin: id and picture name (see add_picture).
    std::vector<std::pair<std::string, std::string>> image_ids;

    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    platform::ManualClock clock;
    platform::ScopedClock scoped_clock{clock};
    platform::MessageBoxRecorder message_boxes;
    // The application installs a registry of its own: the test's managers come after it.
    std::unique_ptr<ScreenTestApp> app = make_app();
    InMemoryPropertyManagers managers;
    std::unique_ptr<tarvo::verdel::GameSession> session;
    Kavo::MemoryImage frame;

private:
    static std::unique_ptr<ScreenTestApp> make_app() {
        tarvo::vexlo::reset_user_paths();
        return std::make_unique<ScreenTestApp>();
    }

    bool skin_installed_ = false;
};
