#pragma once
// The game's own screens on the built data set, headless: the game's
// application in the program's folder with both archives, the properties,
// skins, strings and the "Common" group as start-up installs them, a manual
// clock, the sound manager without a device, static texts styled by properties, a profile in a temporary
// per-user folder and a new adventure game. Screens are pushed on the game's
// screen system, faded in and drawn into `frame`; the checks below hold a
// shown control to a real place, size and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data_set/game_data.h"
#include "data_set/screen_layout_check.h"
#include "kavo/app/dd_interface.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/dsound_manager.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/video/direct_draw_surface.h"
#include "platform/window_messages.h"
#include "tarvo/paths.h"
#include "vexlo/gui/basic_button.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/text_spot.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"
#include "verdel/controls/controls_holder.h"
#include "verdel/model/app.h"
#include "verdel/model/game.h"
#include "verdel/model/game_session.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user.h"
#include "verdel/farm/farm.h"
#include "verdel/farm/vegetation.h"
#include "verdel/screens/bugs_loading_screen.h"
#include "verdel/screens/game_screen.h"
#include "verdel/screens/game_screens.h"
#include "verdel/support/temp_profiles_folder.h"
#include "vexlo/support/installed_property_managers.h"

// A plain screen under the one looked at, as the map or the farm would be: the meadow.
class Backdrop : public tarvo::vexlo::BasicScreen {
public:
    explicit Backdrop(tarvo::verdel::App& app) : BasicScreen(app.farm_screen_system(), "root/main_menu") {}
};

class GameScreensFixture : public ::testing::Test {
protected:
    GameScreensFixture() {
        platform::crt_srand(1);
        // As the program: static texts take their font and colour from properties.
        tarvo::vexlo::set_text_properties_enabled(true);
        app->mWidth = 800;
        app->mHeight = 600;
        app->set_update_step(32);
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
        screens().pop_all_screens();
        screens().update();
        backdrop.reset();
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
        tarvo::vexlo::set_screen_dimensions({0, 0});
        tarvo::vexlo::reset_user_paths();
        tarvo::vexlo::set_text_properties_enabled(false);
    }

    tarvo::verdel::FarmScreenSystem& screens() { return app->farm_screen_system(); }

    // A profile, made current, with a new adventure game.
    tarvo::verdel::Game& start_game() {
        session->set_user(std::make_shared<tarvo::verdel::User>("Ann", "1"));
        session->saved_games()->new_game("adventure");
        session->game().attach(session.get());
        return session->game();
    }

    // A new plant of the kind in a free bed of the current farm; false when none takes it.
    static bool plant_on_farm(tarvo::verdel::Game& game, const std::string& kind) {
        auto plant = std::dynamic_pointer_cast<tarvo::verdel::Vegetation>(game.item_creator().create_item(kind));
        if (!plant)
            return false;
        game.add_item(plant);
        return game.current_farm()->plant_vegetation(plant);
    }
    // Pushes the farm day and steps until its pests have loaded, on the loading screen over the
    // day; true when the day is then on top.
    bool start_day(tarvo::verdel::GameScreen& day) {
        screens().push_screen(&day);
        for (int i = 0; i < 3000 && (screens().top_screen() != &day || tarvo::verdel::is_preloading_bugs()); ++i)
            step();
        return screens().top_screen() == &day;
    }

    // The backdrop at the bottom of the screen stack.
    void push_backdrop() {
        backdrop = std::make_unique<Backdrop>(*app);
        screens().push_screen(backdrop.get());
        screens().update();
    }

    // The game's own 2D display in a window, which screens draw on as the program does.
    void open_2d_display() {
        app->mWindowed = true;
        app->mDDInterface = std::make_unique<Kavo::DDInterface>(app.get());
        app->MakeWindowAndDisplay();
        ASSERT_EQ(app->mDisplayResult, Kavo::DDInterface::RESULT_OK);
        ASSERT_FALSE(app->Is3DAccelerated());
        app->mWidgetManager->mImage = app->mDDInterface->GetScreenImage();
    }
    // The pixels of the display's draw surface, row by row.
    std::vector<uint32_t> drawn_surface() {
        platform::DirectDrawSurface* surface = app->mDDInterface->GetDrawSurface();
        platform::DDSURFACEDESC desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, platform::DDLOCK_WAIT | platform::DDLOCK_READONLY), platform::DD_OK);
        std::vector<uint32_t> pixels;
        for (uint32_t y = 0; y < desc.dwHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                                ptrdiff_t(y) * desc.lPitch);
            pixels.insert(pixels.end(), row, row + desc.dwWidth);
        }
        surface->Unlock(nullptr);
        return pixels;
    }
    // Draws magenta over the whole display surface, as another screen could.
    void cover_display_surface() {
        Kavo::Graphics g(app->mDDInterface->GetScreenImage());
        g.SetColor(Kavo::Color(255, 0, 255));
        g.FillRect(0, 0, 800, 600);
    }

    // Every shown top-level widget draws into `frame`, then one game step passes.
    void step() {
        draw();
        screens().update();
        clock.advance_ms(app->update_step());
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    void draw() {
        Kavo::Graphics g(&frame);
        g.SetColor(Kavo::Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
        app->mWidgetManager->DrawWidgetsTo(g);
    }

    // Pushes the screen modal, lets its fade run and writes the picture.
    void show(tarvo::vexlo::BasicScreen& screen, const std::string& name) {
        screens().push_modal_screen(&screen);
        shoot(screen, name);
    }
    // Lets the fade of the pushed screen run and writes the picture "screen_" + name;
    // the screen lies inside the window, and none of its buttons crosses a rule of its board.
    void shoot(tarvo::vexlo::BasicScreen& screen, const std::string& name) {
        steps(12);
        draw();
        EXPECT_TRUE(write_screenshot(frame, "screen_" + name + ".png")) << name;
        const auto root = screen.control().absolute_position();
        const auto size = screen.control().dimensions();
        EXPECT_GE(root.x(), 0) << name;
        EXPECT_GE(root.y(), 0) << name;
        EXPECT_LE(root.x() + size.width(), 800) << name;
        EXPECT_LE(root.y() + size.height(), 600) << name;
        expect_layout(screen.control(), name);
        for (const std::string& fault : check_board_rules(screen.control(), name))
            ADD_FAILURE() << fault;
    }
    // Nothing of the screen reaches outside the window, overlaps another button or is cut off.
    static void expect_layout(tarvo::vexlo::Control& root, const std::string& name) {
        for (const std::string& fault : check_screen_layout(root, name))
            ADD_FAILURE() << fault;
    }
    // Every shown button and shop sign under the control reacts to the pointer at
    // its visible centre: the button, or the sign's button, lights up there.
    void expect_clickables_react(tarvo::vexlo::Control& root, const std::string& name) {
        for (const std::string& fault : unreactive_clickables(root, name))
            ADD_FAILURE() << fault;
    }
    // The shown buttons and signs that do not react at their centre, one line each.
    std::vector<std::string> unreactive_clickables(tarvo::vexlo::Control& root, const std::string& name) {
        std::vector<tarvo::vexlo::Control*> clickables;
        collect_clickables(root, clickables);
        std::vector<std::string> faults;
        for (tarvo::vexlo::Control* clickable : clickables) {
            const auto at = clickable->absolute_position();
            const auto size = clickable->dimensions();
            move_mouse(at.x() + size.width() / 2, at.y() + size.height() / 2);
            if (!lit_button(*clickable))
                faults.push_back(name + ": " + clickable->skin_path() + " at (" + std::to_string(at.x()) + ", " +
                                 std::to_string(at.y()) + ") " + std::to_string(size.width()) + "x" +
                                 std::to_string(size.height()) + " does not react at its centre");
        }
        move_mouse(799, 599);
        return faults;
    }
    static void collect_clickables(tarvo::vexlo::Control& control, std::vector<tarvo::vexlo::Control*>& found) {
        if (!control.is_visible() || !control.is_enabled())
            return;
        auto* sign = dynamic_cast<tarvo::verdel::ControlsHolder*>(&control);
        if (dynamic_cast<tarvo::vexlo::BasicButton*>(&control) || (sign && sign->background())) {
            const auto at = control.absolute_position();
            const auto size = control.dimensions();
            // Parked off the window (a bed kept for one kind hides its signs there).
            if (at.x() >= 0 && at.y() >= 0 && at.x() + size.width() <= 800 && at.y() + size.height() <= 600)
                found.push_back(&control);
            if (!sign)
                return;
        }
        for (Kavo::Widget* widget : control.impl()->mWidgets)
            if (tarvo::vexlo::Control* child = tarvo::vexlo::Control::owner_of(widget))
                collect_clickables(*child, found);
    }
    // The control is a lit button, or holds one.
    static bool lit_button(tarvo::vexlo::Control& control) {
        if (auto* button = dynamic_cast<tarvo::vexlo::BasicButton*>(&control))
            return button->is_activated();
        for (Kavo::Widget* widget : control.impl()->mWidgets)
            if (tarvo::vexlo::Control* child = tarvo::vexlo::Control::owner_of(widget))
                if (child->is_visible() && lit_button(*child))
                    return true;
        return false;
    }
    void close() {
        screens().pop_screen();
        screens().update();
    }

    // The player's mouse, as the window delivers it.
    void move_mouse(int x, int y) { screens().on_message(platform::WM_MOUSEMOVE, 0, window_point(x, y)); }
    void click(int x, int y) {
        move_mouse(x, y);
        screens().on_message(platform::WM_LBUTTONDOWN, 1, window_point(x, y));
        screens().on_message(platform::WM_LBUTTONUP, 0, window_point(x, y));
    }
    void key(int virtual_key) {
        screens().on_message(platform::WM_KEYDOWN, uint64_t(virtual_key), 0);
        screens().on_message(platform::WM_KEYUP, uint64_t(virtual_key), 0);
    }
    static int64_t window_point(int x, int y) { return int64_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

    // A shown control: inside the window, with a size.
    static void expect_placed(tarvo::vexlo::Control& control, const std::string& what) {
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
    // A shown widget of the framework (a list, an edit box): inside the window, with a size.
    static void expect_placed(Kavo::Widget& widget, const std::string& what) {
        if (!widget.mVisible)
            return;
        const Kavo::Point at = widget.GetAbsPos();
        EXPECT_GT(widget.mWidth, 0) << what;
        EXPECT_GT(widget.mHeight, 0) << what;
        EXPECT_GE(at.mX, 0) << what;
        EXPECT_GE(at.mY, 0) << what;
        EXPECT_LE(at.mX + widget.mWidth, 800) << what;
        EXPECT_LE(at.mY + widget.mHeight, 600) << what;
    }
    // A placed button with a drawn label that is no missing text key.
    static void expect_button(tarvo::vexlo::StringButton& button, const std::string& what) {
        expect_placed(button, what);
        EXPECT_EQ(button.label().find(L"root/"), std::wstring::npos) << what;
        EXPECT_NE(button.current_image(), nullptr) << what;
    }
    // expect_button for every shown button among the control's children; their count.
    static int expect_buttons(tarvo::vexlo::Control& parent, const std::string& what) {
        int count = 0;
        for (Kavo::Widget* widget : parent.impl()->mWidgets) {
            auto* button = dynamic_cast<tarvo::vexlo::StringButton*>(tarvo::vexlo::Control::owner_of(widget));
            if (button && button->is_visible()) {
                expect_button(*button, what + " button " + std::to_string(++count));
            }
        }
        return count;
    }
    // A shown text with lines, a width and no missing text key.
    static void expect_text(tarvo::vexlo::TextSpot& text, const std::string& what) {
        if (!text.is_visible())
            return;
        EXPECT_EQ(text.text().find(L"root/"), std::wstring::npos) << what;
        EXPECT_FALSE(text.lines().empty()) << what;
        EXPECT_GT(text.dimensions().width(), 0) << what;
    }

    // Enters the program's folder before the application is made (it opens its archive there).
    struct InGameFolder {
        InGameFolder() {
            std::filesystem::current_path(game_folder());
            open_game_archives();
        }
    };

    int window_ = 0; // any non-null address stands for the main window
    ProfilesInTestFolder profiles;
    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    InGameFolder folder;
    platform::ManualClock clock;
    platform::ScopedClock scoped_clock{clock};
    std::unique_ptr<tarvo::verdel::App> app = std::make_unique<DecodedPicturesApp<tarvo::verdel::App>>();
    InstalledPropertyManagers managers;
    std::unique_ptr<tarvo::verdel::GameSession> session;
    Kavo::MemoryImage frame;
    std::unique_ptr<Backdrop> backdrop;
};
