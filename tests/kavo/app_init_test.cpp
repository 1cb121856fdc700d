#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/paths.h"
#include "kavo/sound/music_interface.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/video/desktop_mode.h"
#include "support/app_environment.h"
#include "support/scoped_environment_value.h"

using namespace Kavo;

namespace {

// Records the steps of Init and Shutdown that a derived layer sees.
class TraceApp : public KavoAppBase {
public:
    TraceApp() { mProductName = "TraceApp" + std::to_string(::getpid()); }

    std::string mTrace;
    int mInstanceMessages = 0;

    void BeforeInit() override { mTrace += "BeforeInit "; }
    void ReadFromRegistry() override { mTrace += "ReadFromRegistry "; }
    void ReadCommandLine() override {
        mTrace += "ReadCommandLine ";
        mCommandLineParsed = true;
    }
    bool WorkingFolderHook(const std::string&) override {
        mTrace += "WorkingFolderHook ";
        return true;
    }
    void BeforeMakeWindow() override { mTrace += "BeforeMakeWindow "; }
    void BeforeDisplayInit() override { mTrace += "BeforeDisplayInit "; }
    void AfterDisplayInit() override { mTrace += "AfterDisplayInit "; }
    void MakeWindow() override {
        mTrace += "MakeWindow ";
        KavoAppBase::MakeWindow();
    }
    std::unique_ptr<MusicInterface> CreateMusicInterface() override {
        mTrace += "CreateMusicInterface ";
        return KavoAppBase::CreateMusicInterface();
    }
    void InitHook() override { mTrace += "InitHook"; }
    void PreTerminate() override { mTrace += " PreTerminate"; }
    void HandleInstanceMessage(uint64_t, int64_t) override { ++mInstanceMessages; }
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the shell program with the arguments, its output and errors in files of the folder.
platform::ProcessResult RunShell(const AppEnvironment& environment, const std::string& product,
                                 const std::string& arguments, std::vector<std::string> variables = {}) {
    const std::string command = std::string("exec '") + KAVO_SHELL + "' " + arguments + " >'" +
                                (environment.dir / "out.txt") + "' 2>'" + (environment.dir / "err.txt") + "'";
    variables.push_back("KAVO_SHELL_PRODUCT=" + product);
    variables.push_back("ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0");
    return platform::run_process("/bin/sh", {"-c", command}, variables);
}

} // namespace

TEST(AppInit, StepsRunInOrderAndShutdownRunsOnce) {
    AppEnvironment environment;
    TraceApp app;
    app.Init();
    EXPECT_EQ(app.mTrace, "BeforeInit ReadFromRegistry ReadCommandLine WorkingFolderHook BeforeMakeWindow "
                          "MakeWindow BeforeDisplayInit AfterDisplayInit CreateMusicInterface InitHook");
    EXPECT_TRUE(app.mInitialized);
    EXPECT_NE(app.mSoundManager, nullptr);
    EXPECT_NE(app.mMusicInterface, nullptr);
    EXPECT_NE(app.mDDInterface, nullptr);
    // The default demo file lives in the per-user folder of company and product.
    EXPECT_EQ(app.mDemoFileName, GetAppDataFolder() + "kavoapp.dmo");
    EXPECT_NE(app.mDemoFileName.find("\\" + app.mProductName + "\\"), std::string::npos);

    app.Shutdown();
    app.Shutdown();
    EXPECT_EQ(app.mTrace.substr(app.mTrace.find("InitHook")), "InitHook PreTerminate");
    EXPECT_TRUE(app.mShutDown);
    EXPECT_TRUE(app.mExitLoopRequest);
    // Nothing after shutdown: Init and Start return at once.
    app.mTrace.clear();
    app.Init();
    app.Start();
    EXPECT_EQ(app.mTrace, "");
}

TEST(AppInit, AWindowTheWorkAreaCannotHoldPlaysFullScreen) {
    AppEnvironment environment;
    struct Case {
        platform::WorkArea work;
        bool forced;
    };
    // The game is 640 x 480 on a 1024 x 768 desktop: what decides is the room its panels leave.
    for (const Case& c : {Case{{0, 24, 1024, 744}, false}, Case{{0, 0, 1024, 480}, true},
                          Case{{100, 0, 640, 768}, true}, Case{{0, 0, 1024, 300}, true}}) {
        const platform::ScopedDesktopMode desktop({1024, 768, platform::PixelFormat::XRGB8888, 60}, c.work);
        TraceApp app;
        app.mWindowed = true;
        app.Init();
        EXPECT_EQ(app.mFullScreenForced, c.forced) << c.work.width << " x " << c.work.height;
        EXPECT_EQ(app.mWindowedNow, !c.forced) << c.work.width << " x " << c.work.height;
    }
}

// A window asked for on a display that cannot be had fails the display's set-up, with the reason,
// instead of leaving the game running where nobody sees it.
TEST(AppInit, AWindowThatCannotBeMadeFailsTheDisplay) {
    AppEnvironment environment;
    const ScopedEnvironmentValue shown("VERDEL_HEADLESS", "0");
    const ScopedEnvironmentValue display("DISPLAY", ":9999");
    // As a player starts it: no driver named, where SDL would draw into memory instead.
    const ScopedEnvironmentValue driver("SDL_VIDEODRIVER", "");
    TraceApp app;
    app.mWindowed = true;
    app.MakeWindowAndDisplay();
    EXPECT_EQ(app.mDisplayResult, DDInterface::RESULT_DD_CREATE_FAIL);
    EXPECT_NE(app.mDDInterface->GetErrorText().find("The window could not be made: "), std::string::npos)
        << app.mDDInterface->GetErrorText();
}

TEST(AppInit, ShutdownOffTheMainThreadOnlyLeavesARequest) {
    AppEnvironment environment;
    platform::ManualClock clock(uint64_t(10000) * 1000000u);
    platform::ScopedClock scoped(clock);
    TraceApp app;
    app.Init();
    std::thread([&app] { app.Shutdown(); }).join();
    EXPECT_FALSE(app.mShutDown);
    EXPECT_TRUE(app.mShutdownRequestedOffThread);
    EXPECT_EQ(app.mTrace.find("PreTerminate"), std::string::npos);
    // The main thread's next timing step carries it out, and the loop ends.
    app.mStepState = 1;
    app.Process(false);
    EXPECT_TRUE(app.mShutDown);
    EXPECT_NE(app.mTrace.find("PreTerminate"), std::string::npos);
    bool updated = false;
    EXPECT_FALSE(app.RunLoopStep(updated));
}

TEST(AppInit, SecondInstanceTellsTheFirstAndEndsWithCodeZero) {
    AppEnvironment environment;
    std::string product;
    {
        TraceApp first;
        first.Init();
        product = first.mProductName;
        const platform::ProcessResult second = RunShell(environment, product, "");
        ASSERT_TRUE(second.started);
        EXPECT_EQ(second.exit_code, 0);
        // The second copy ran no loop: it printed no statistics.
        EXPECT_EQ(ReadFile(environment.dir / "out.txt"), "");
        bool updated = false;
        first.RunLoopStep(updated);
        EXPECT_EQ(first.mInstanceMessages, 1);
    }
    // Once the first has gone, a new copy is the first: it runs its 500 updates and prints the
    // loop's statistics.
    const platform::ProcessResult alone = RunShell(environment, product, "");
    EXPECT_EQ(alone.exit_code, 0);
    const std::string statistics = ReadFile(environment.dir / "out.txt");
    EXPECT_NE(statistics.find("Update Count  = 500\r\n"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("Seconds       = 5\r\n"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("Draw Count    = "), std::string::npos) << statistics;
}

TEST(AppInit, AnUnusableRuntimeFolderOrLockFileIsNoSecondInstance) {
    AppEnvironment environment;
    const std::string product = "LockFallback" + std::to_string(::getpid());
    struct Case {
        const char* what;
        std::vector<std::string> variables;
    };
    std::filesystem::create_directories(environment.dir / "temp");
    const Case cases[] = {
        {"missing runtime folder",
         {"XDG_RUNTIME_DIR=" + (environment.dir / "missing"), "TMPDIR=" + (environment.dir / "temp")}},
        {"lock file that cannot be made", {}},
    };
    // A folder where the lock file belongs.
    std::filesystem::create_directories(environment.dir / (product + "Mutex"));
    for (const Case& run : cases) {
        SCOPED_TRACE(run.what);
        const platform::ProcessResult alone = RunShell(environment, product, "", run.variables);
        EXPECT_EQ(alone.exit_code, 0);
        const std::string statistics = ReadFile(environment.dir / "out.txt");
        EXPECT_NE(statistics.find("Update Count  = 500\r\n"), std::string::npos) << statistics;
    }
}

TEST(AppInit, FailuresAtStartShowTheirErrorAndEndWithCodeOne) {
    AppEnvironment environment;
    const std::string product = "ShellOptions" + std::to_string(::getpid());
    struct Case {
        const char* arguments;
        std::vector<std::string> variables;
        const char* shown;
    };
    const Case cases[] = {
        {"-record '-Play'", {}, "FATAL ERROR: Invalid command line parameter: -Play"},
        {"'-demofile=my demo.dmo' -play", {}, "my demo.dmo"}, // playing needs a readable demo
        // A display that cannot be opened: no video system.
        {"", {"VERDEL_HEADLESS=0", "DISPLAY=:9999"}, "You need DirectX"},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.arguments);
        const platform::ProcessResult failed = RunShell(environment, product, run.arguments, run.variables);
        EXPECT_EQ(failed.exit_code, 1);
        EXPECT_NE(ReadFile(environment.dir / "err.txt").find(run.shown), std::string::npos)
            << ReadFile(environment.dir / "err.txt");
        EXPECT_EQ(ReadFile(environment.dir / "out.txt"), "");
    }
    // -crash raises an access violation for the installed crash handling.
    const platform::ProcessResult crash = RunShell(environment, product, "-crash");
    EXPECT_EQ(crash.signal, SIGSEGV);
}
