#include "verdel/model/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/graphics/dd_image.h"
#include "kavo/support/app_environment.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/cursor.h"
#include "platform/window.h"
#include "tarvo/paths.h"
#include "vexlo/gui/control.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/app/user_paths.h"
#include "verdel/model/resource_manager.h"
#include "verdel/support/property_managers.h"

using tarvo::verdel::App;

namespace {

// The game's application in temporary folders, with a headless window whose client area
// starts at (100, 50) of the desktop and measures 800 x 600.
struct GameApp : ::testing::Test {
    GameApp() {
        tarvo::vexlo::reset_user_paths();
        app = std::make_unique<App>();
        app->mWidth = 800;
        app->mHeight = 600;
        app->mMainWindow = std::make_unique<platform::Window>("Verdel", 800, 600, false);
        app->mMainWindow->move_to(100, 50);
        managers = std::make_unique<InMemoryPropertyManagers>();
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
    }
    ~GameApp() override {
        screens.clear();
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        managers.reset();
        app.reset();
        tarvo::vexlo::reset_user_paths();
    }

    // Pushes a screen and runs a step, which carries the push out.
    tarvo::vexlo::BasicScreen& push_screen() {
        screens.push_back(std::make_unique<tarvo::vexlo::BasicScreen>(app->farm_screen_system(), ""));
        app->farm_screen_system().push_screen(screens.back().get());
        app->farm_screen_system().update();
        return *screens.back();
    }
    // The mouse at a client position, then a step.
    void mouse_at(int x, int y) {
        platform::set_global_cursor_position(100 + x, 50 + y);
        app->farm_screen_system().update();
    }
    bool cursor_control_is_top_widget() const {
        const auto& widgets = app->mWidgetManager->mWidgets;
        return !widgets.empty() && widgets.back() == app->farm_screen_system().cursor_control().impl();
    }

    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    std::unique_ptr<App> app;
    std::unique_ptr<InMemoryPropertyManagers> managers;
    std::vector<std::unique_ptr<tarvo::vexlo::BasicScreen>> screens;
};

} // namespace

TEST_F(GameApp, NamesTheProductAndItsUserFolder) {
    EXPECT_EQ(app->mCompanyName, "Tarvo");
    EXPECT_EQ(app->mProductName, "Verdel");
    EXPECT_EQ(app->mProductVersion, "1.71");
    EXPECT_EQ(app->mRegistryKey, "Tarvo\\Verdel");
    EXPECT_EQ(app->mWindowTitle, L"Verdel");
    // No publisher file: the user folder ends in company and product.
    EXPECT_EQ(tarvo::vexlo::product_path(), environment.dir.path() + "/data/Tarvo/Verdel/");
}

// A measured run ends only at the point its option names; without one no point ends it.
TEST_F(GameApp, ARunEndsOnlyAtTheLandmarkItsOptionNames) {
    using Landmark = App::Landmark;
    const Landmark all[] = {Landmark::main_menu, Landmark::farm_chosen, Landmark::farm_step};
    for (Landmark landmark : all)
        EXPECT_FALSE(app->reached(landmark));
    const std::pair<const char*, Landmark> options[] = {{"--quit-at-menu", Landmark::main_menu},
                                                        {"--quit-before-farm", Landmark::farm_chosen},
                                                        {"--quit-at-farm", Landmark::farm_step}};
    for (const auto& [option, named] : options) {
        app->HandleCommandLineOption(option, "");
        for (Landmark landmark : all)
            EXPECT_EQ(app->reached(landmark), landmark == named) << option;
    }
}

// Outside a demo a landmark ends the run as the player closing the window does; a played demo's
// fast-forward reads no window messages, so there the run ends at once.
TEST_F(GameApp, ALandmarkClosesThroughTheWindowOrAtOnceWhenADemoPlays) {
    const auto reach_menu_and_take_close = [&] {
        app->HandleCommandLineOption("--quit-at-menu", "");
        EXPECT_TRUE(app->reached(App::Landmark::main_menu));
        platform::WindowMessage message;
        bool close_posted = false;
        while (app->mMainWindow->next_message(message))
            close_posted = close_posted || message.message == platform::WM_CLOSE;
        return close_posted;
    };
    EXPECT_TRUE(reach_menu_and_take_close());
    EXPECT_FALSE(app->mShutDown);

    app = std::make_unique<App>();
    app->mMainWindow = std::make_unique<platform::Window>("Verdel", 800, 600, false);
    app->mPlayingDemo = true;
    EXPECT_FALSE(reach_menu_and_take_close());
    EXPECT_TRUE(app->mShutDown);
}

TEST_F(GameApp, ShutdownCallbacksRunInRegistrationOrderFromACopy) {
    std::vector<std::string> calls;
    int32_t b = -1;
    int32_t c = -1;
    const int32_t a = app->add_terminate_callback([&] {
        calls.push_back("a");
        // Removing b while the copy runs does not stop it; a new one does not join.
        app->remove_terminate_callback(b);
        app->add_terminate_callback([&] { calls.push_back("late"); });
    });
    b = app->add_terminate_callback([&] { calls.push_back("b"); });
    c = app->add_terminate_callback([&] { calls.push_back("c"); });
    EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(app->remove_terminate_callback(c), 1);
    EXPECT_EQ(app->remove_terminate_callback(c), 0);

    app->PreTerminate();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // Ids are never reused.
    EXPECT_EQ(app->add_terminate_callback([] {}), 4);
}

TEST_F(GameApp, FocusLossOnlyRaisesThePauseRequest) {
    push_screen();
    const int count = platform::cursor_display_count();
    app->LostFocus();
    EXPECT_TRUE(app->pause_requested());
    EXPECT_FALSE(app->is_finished());
    EXPECT_EQ(platform::cursor_display_count(), count);
    app->set_pause_request(false);
    EXPECT_FALSE(app->pause_requested());
}

TEST_F(GameApp, FinishedOnlyWithAnEmptyStackAndNoRequest) {
    EXPECT_TRUE(app->is_finished());
    screens.push_back(std::make_unique<tarvo::vexlo::BasicScreen>(app->farm_screen_system(), ""));
    app->farm_screen_system().push_screen(screens.back().get());
    EXPECT_FALSE(app->is_finished());
    app->farm_screen_system().update();
    EXPECT_FALSE(app->is_finished());
    app->farm_screen_system().pop_screen();
    app->farm_screen_system().update();
    EXPECT_TRUE(app->is_finished());
}

TEST_F(GameApp, WithoutTheCustomCursorTheControlStaysOutAndTheSystemCursorShows) {
    const int count = platform::cursor_display_count();
    app->cursor_manager().enable_custom_cursor(false);
    push_screen();
    mouse_at(400, 300);
    push_screen();
    EXPECT_FALSE(app->farm_screen_system().cursor_control_on_top());
    EXPECT_FALSE(app->mWidgetManager->HasWidget(app->farm_screen_system().cursor_control().impl()));
    EXPECT_EQ(platform::cursor_display_count(), count);
}

TEST_F(GameApp, TheCustomCursorHidesTheSystemOneOverTheWindowAndStaysOnTop) {
    app->cursor_manager().enable_custom_cursor(true);
    push_screen();
    EXPECT_TRUE(cursor_control_is_top_widget());
    const int shown = platform::cursor_display_count();

    // Each edge of the client rectangle counts as inside; one pixel beyond is outside.
    const struct {
        int x, y;
        bool inside;
    } points[] = {{400, 300, true}, {800, 600, true}, {0, 0, true},    {801, 300, false},
                  {800, 601, false}, {-1, 0, false},  {400, 300, true}, {400, 300, true}};
    for (const auto& point : points) {
        mouse_at(point.x, point.y);
        EXPECT_EQ(platform::cursor_display_count(), point.inside ? shown - 1 : shown) << point.x << "," << point.y;
    }

    // A pushed screen's controls go below the cursor control.
    push_screen();
    EXPECT_TRUE(cursor_control_is_top_widget());
    EXPECT_TRUE(app->farm_screen_system().cursor_control_on_top());

    // Turning the custom cursor off shows the system cursor again at the next step.
    app->cursor_manager().enable_custom_cursor(false);
    app->farm_screen_system().update();
    EXPECT_EQ(platform::cursor_display_count(), shown);
}

namespace {

// A game whose cursor pictures all exist (2 x 2, on its own display), with the names it was asked
// for recorded.
class CursorPicturesApp : public App {
public:
    Kavo::DDImage* GetImage(const std::string& name, bool, int32_t) override {
        requests.push_back(name);
        if (name.find("cursors/") == std::string::npos)
            return nullptr;
        auto* image = new Kavo::DDImage(mDDInterface.get());
        std::vector<uint32_t> white(4, 0xFFFFFFFFu);
        image->SetBits(white.data(), 2, 2);
        return image;
    }
    std::vector<std::string> requests;
};

} // namespace

// Games made one after another in one process, as a test binary makes them, with nothing reset
// between them: each asks itself for its cursor pictures, never a game that has ended, and each
// one's pictures go with it. Each game has storage of its own, so that a later one never stands
// where an ended one stood.
TEST(GamesOneAfterAnother, EachLoadsItsCursorsFromItself) {
    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/verdel"};
    InMemoryPropertyManagers managers;
    std::optional<CursorPicturesApp> games[3];
    for (size_t game = 0; game < std::size(games); ++game) {
        CursorPicturesApp& app = games[game].emplace();
        managers.install();
        app.cursor_manager().enable_custom_cursor(true);
        const auto* shown = app.cursor_manager().current_cursor();
        ASSERT_NE(shown, nullptr) << "game " << game;
        EXPECT_NE(shown->image, nullptr) << "game " << game;
        EXPECT_EQ(app.cursor_manager().area().mWidth, 2) << "game " << game;
        EXPECT_TRUE(std::any_of(app.requests.begin(), app.requests.end(),
                                [](const std::string& name) { return name.find("cursors/normal") != std::string::npos; }))
            << "game " << game;
        games[game].reset();
        EXPECT_EQ(tarvo::verdel::ResourceManager::instance_ptr(), nullptr) << "game " << game;
    }
}
