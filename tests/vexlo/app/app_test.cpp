#include "vexlo/app/app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kavo/support/app_environment.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "tarvo/paths.h"
#include "vexlo/gui/input.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/resource_manager.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/properties/visual_holders_manager.h"

using tarvo::vexlo::App;

namespace {

using Trace = std::vector<std::string>;

std::string hex(uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", number);
    return text;
}

// Records the messages handed over and the steps it is updated in.
class RecordingScreens : public tarvo::vexlo::ScreenSystem {
public:
    RecordingScreens(Kavo::WidgetManager* widgets, tarvo::vexlo::ResourceManager* resources, Trace& trace)
        : ScreenSystem(widgets, resources), trace_(trace) {}
    void on_message(uint32_t message, uint64_t wparam, int64_t lparam) override {
        trace_.push_back(hex(message));
        ScreenSystem::on_message(message, wparam, lparam);
    }

protected:
    void update_back_end() override { trace_.push_back("step"); }

private:
    Trace& trace_;
};

// Pops itself in its first step.
class PoppingScreen : public tarvo::vexlo::BasicScreen {
public:
    using BasicScreen::BasicScreen;
    bool popped = false;

protected:
    void on_calculate() override {
        if (!popped)
            screen_system().pop_screen();
        popped = true;
    }
};

class TestApp : public App {
public:
    TestApp() { mProductName = "GuiAppTest"; }
    bool is_finished() override { return finished || (popper != nullptr && popper->popped && screens.is_empty()); }
    tarvo::vexlo::ScreenSystem* screen_system() override { return &screens; }
    bool can_close() override { return closable; }
    void ReadCommandLine() override { mCommandLineParsed = true; }

    Trace trace;
    RecordingScreens screens{mWidgetManager.get(), resource_manager(), trace};
    PoppingScreen* popper = nullptr;
    bool finished = false;
    bool closable = true;
};

// An application in temporary folders on the manual clock; its program lives in "program".
class GuiApp : public ::testing::Test {
protected:
    GuiApp() {
        tarvo::vexlo::reset_user_paths();
        tarvo::vexlo::set_user_path_postfix("Company/Product");
    }
    ~GuiApp() override { tarvo::vexlo::reset_user_paths(); }

    void write_app_config(const std::string& text) {
        std::filesystem::create_directories(program_folder() / "config");
        std::ofstream(program_folder() / "config/config.cfg.xml", std::ios::binary) << text;
    }
    void init() {
        app = std::make_unique<TestApp>();
        app->Init();
    }
    std::filesystem::path program_folder() const { return environment.dir.path() + "/program"; }
    std::filesystem::path user_file() const { return environment.dir.path() + "/data/Company/Product/config/config_user.cfg.xml"; }
    void send(uint32_t message, uint64_t wparam = 0, int64_t lparam = 0) {
        app->WindowProc({nullptr, message, wparam, lparam});
    }
    void tick_at(uint64_t ms) {
        clock.set_ns(ms * 1000000u);
        app->tick();
    }
    Trace take_trace() { return std::exchange(app->trace, {}); }

    AppEnvironment environment;
    tarvo::ScopedModuleFilePath program{environment.dir.path() + "/program/game"};
    platform::ManualClock clock;
    platform::ScopedClock scoped_clock{clock};
    std::unique_ptr<TestApp> app;
};

TEST(GameStep, ConfiguredSecondsBecomeWholeMillisecondsPlusOne) {
    EXPECT_EQ(tarvo::vexlo::game_step_ms(0.032f), 33u);
    EXPECT_EQ(tarvo::vexlo::game_step_ms(0.03f), 30u);
    EXPECT_EQ(tarvo::vexlo::game_step_ms(0.0f), 1u);
}

TEST_F(GuiApp, AFirstRunWritesBothConfigurationFiles) {
    init();
    // The program folder is only read: the application file's defaults go to the per-user folder.
    EXPECT_FALSE(std::filesystem::exists(program_folder() / "config/config.cfg.xml"));
    EXPECT_TRUE(std::filesystem::exists(user_file().parent_path() / "config.cfg.xml"));
    EXPECT_TRUE(std::filesystem::exists(user_file()));
    EXPECT_EQ(app->update_step(), 33u);
    // The framework asks the GUI layer's resource manager, which the screens get too.
    EXPECT_EQ(app->mResourceManager.get(), app->resource_manager());
    EXPECT_EQ(app->impl_screen_system()->resource_manager(), app->resource_manager());
    EXPECT_NE(tarvo::vexlo::common_property_manager(), nullptr);
    EXPECT_NE(tarvo::vexlo::language_property_manager(), nullptr);
    EXPECT_EQ(tarvo::vexlo::visual_holders_manager(), nullptr);
    app.reset();
    EXPECT_EQ(tarvo::vexlo::common_property_manager(), nullptr);
}

TEST_F(GuiApp, StepsRunOnlyOnceTheirTimeIsMadeUpAndAtMostFivePerTick) {
    init();
    tick_at(0);
    take_trace();
    Trace steps;
    for (uint64_t ms = 10; ms <= 70; ms += 10) {
        tick_at(ms);
        steps.push_back(std::to_string(ms) + ":" + std::to_string(take_trace().size()));
    }
    EXPECT_EQ(steps, (Trace{"10:0", "20:0", "30:0", "40:1", "50:0", "60:0", "70:1"}));
    // 4 ms were left at 70: 29 more make the next step.
    tick_at(98);
    EXPECT_EQ(take_trace().size(), 0u);
    tick_at(99);
    EXPECT_EQ(take_trace().size(), 1u);

    tick_at(2099);
    EXPECT_EQ(take_trace().size(), 5u);
    tick_at(2100);
    EXPECT_EQ(take_trace().size(), 0u);
}

// Headless, an idle loop sleeps on to the game clock's next step rather than waking for each
// framework update; in a demo (whose clock follows the updates) it wakes for each.
TEST_F(GuiApp, AnIdleHeadlessLoopMaySleepOnToTheNextStep) {
    init();
    ASSERT_NE(app->mMainWindow, nullptr);
    ASSERT_TRUE(app->mMainWindow->headless());
    tick_at(0);
    tick_at(10);
    // The 33 ms step is due in 23 ms.
    struct Case {
        uint32_t nextUpdateMs;
        uint32_t oversleepMs;
    };
    for (const Case& c : {Case{10, 13}, Case{0, 23}, Case{23, 0}, Case{30, 0}})
        EXPECT_EQ(app->IdleOversleepMs(c.nextUpdateMs), c.oversleepMs) << c.nextUpdateMs;
    tick_at(40);
    EXPECT_EQ(take_trace().size(), 1u) << "the step ran";
    EXPECT_EQ(app->IdleOversleepMs(10), 16u) << "7 ms of it were left over: the next is due in 26";
    app->mRecordingDemo = true;
    EXPECT_EQ(app->IdleOversleepMs(10), 0u);
    app->mRecordingDemo = false;
}

// While the player moves the mouse or presses keys the loop wakes for each framework update, so that
// input is answered at its pace; a second after the last input it sleeps on to the next step again.
TEST_F(GuiApp, TheLoopSleepsOnToTheNextStepOnlyOnceThePlayersInputRests) {
    init();
    tick_at(0);
    tick_at(10);
    for (const uint32_t message : {platform::WM_MOUSEMOVE, platform::WM_KEYDOWN, platform::WM_LBUTTONDOWN}) {
        send(message);
        EXPECT_EQ(app->IdleOversleepMs(10), 0u) << message << " just now";
    }
    send(platform::WM_ACTIVATEAPP, 1);
    // A millisecond apart the next step is as far off (the catch-up holds no more than a step), so only
    // the input's rest tells the two apart.
    tick_at(1009);
    take_trace();
    EXPECT_EQ(app->IdleOversleepMs(10), 0u) << "999 ms after the input";
    tick_at(1010);
    EXPECT_GT(app->IdleOversleepMs(10), 0u) << "a second after the input";
    send(platform::WM_MOUSEWHEEL, 120u << 16);
    EXPECT_EQ(app->IdleOversleepMs(10), 0u) << "the wheel turned";
}

TEST_F(GuiApp, QueuedInputGoesOutInTheFirstStepOfATick) {
    write_app_config("<root><app dt=\"0.03\"/></root>");
    init();
    EXPECT_EQ(app->update_step(), 30u);
    tick_at(0);
    take_trace();
    send(platform::WM_MOUSEMOVE, 0, 5 | (6 << 16));
    send(platform::WM_MOUSEWHEEL, 120u << 16);
    send(platform::WM_NCMOUSEMOVE);
    send(platform::WM_MOUSELEAVE);
    send(platform::WM_APP + 1);
    send(platform::WM_KEYDOWN, 'A');
    send(platform::WM_ACTIVATEAPP, 1);
    send(platform::WM_MOUSEHOVER, 0, 5 | (6 << 16));
    // Hover goes at once, outside the clock.
    EXPECT_EQ(take_trace(), (Trace{"0x2A1"}));
    tick_at(90);
    EXPECT_EQ(take_trace(), (Trace{"0x200", "0x20A", "0xA0", "0x8001", "0x100", "step", "step", "step"}));
    EXPECT_EQ(app->impl_screen_system()->input().cursor_position(), tarvo::math::Point2<int>(5, 6));
}

TEST_F(GuiApp, WithTheEditorShownNothingReachesTheScreens) {
    write_app_config("<root><app use_visual_property_holders=\"true\"/></root>");
    init();
    ASSERT_NE(tarvo::vexlo::visual_holders_manager(), nullptr);
    send(platform::WM_KEYDOWN, platform::VK_CONTROL);
    send(platform::WM_KEYDOWN, 'H');
    EXPECT_TRUE(tarvo::vexlo::visual_holders_active());
    send(platform::WM_MOUSEMOVE);
    send(platform::WM_MOUSEHOVER);
    send(platform::WM_KEYDOWN, 'H');
    EXPECT_FALSE(tarvo::vexlo::visual_holders_active());
    tick_at(1000);
    const Trace trace = take_trace();
    ASSERT_GE(trace.size(), 3u);
    // The control key, then the Ctrl+H that hid the editor.
    EXPECT_EQ(Trace(trace.begin(), trace.begin() + 3), (Trace{"0x100", "0x100", "step"}));
    EXPECT_TRUE(app->impl_screen_system()->input().is_key_down('H'));
}

TEST_F(GuiApp, ACloseRequestCanBeSwallowed) {
    init();
    app->closable = false;
    send(platform::WM_CLOSE);
    EXPECT_TRUE(app->mDeferredMessages.empty());
    app->closable = true;
    send(platform::WM_CLOSE);
    ASSERT_FALSE(app->mDeferredMessages.empty());
    EXPECT_EQ(app->mDeferredMessages.back().message, platform::WM_CLOSE);
}

TEST_F(GuiApp, TheWindowAsksForTheLeaveOfThePointerOnce) {
    init();
    platform::Window& window = *app->mMainWindow;
    const auto leaves = [&] {
        window.post_message({&window, platform::WM_MOUSEMOVE, 0, 5 | (6 << 16)});
        window.post_message({&window, platform::WM_MOUSELEAVE, 0, 0});
        int count = 0;
        platform::WindowMessage message;
        while (window.next_message(message))
            count += message.message == platform::WM_MOUSELEAVE ? 1 : 0;
        return count;
    };
    EXPECT_EQ(leaves(), 1);
    EXPECT_EQ(leaves(), 0) << "the leave re-arms hover tracking only";
}

TEST_F(GuiApp, HeadlessRunPopsItsScreenShutsDownAndSavesTheUserFile) {
    init();
    std::filesystem::remove(user_file());
    auto screen = std::make_unique<PoppingScreen>(app->screens, "");
    app->popper = screen.get();
    app->screens.push_screen(screen.get());
    app->Start();
    EXPECT_TRUE(screen->popped);
    EXPECT_TRUE(app->screens.is_empty());
    EXPECT_TRUE(app->mShutDown);
    screen.reset();
    app.reset();
    EXPECT_TRUE(std::filesystem::exists(user_file()));
}

} // namespace
