// The game in a window of an X display of the test's own, its window then taken away from outside:
// destroyed by another client (as a desktop or `xdotool windowclose` does) or its display ended.
// Either is a close: the game keeps what a close keeps and ends with exit code 0, where Xlib's own
// handlers ended it with exit code 1 and nothing kept.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/process.h"
#include "support/program_folder.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "tarvo/stream_bytes.h"

// Last: Xlib's macros (None, Bool, Status) would stand in the other headers' way.
#include <X11/Xlib.h>

using tarvo::test::Bytes;

namespace {

namespace fs = std::filesystem;

// Destroys the top-level windows titled `title` from a connection of this process; how many.
int destroy_windows_titled(const std::string& display_name, const std::string& title) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int destroyed = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) != 0 && name != nullptr && title == name) {
                XDestroyWindow(display, children[i]);
                ++destroyed;
            }
            if (name != nullptr)
                XFree(name);
        }
        if (children != nullptr)
            XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return destroyed;
}

int32_t profile_version(const fs::path& file) {
    tarvo::test::MemoryIn in(read_raw(file));
    in.stream.read_header();
    int32_t version = 0;
    in.stream.read_int32(version);
    return version;
}

} // namespace

TEST(GameWindow, TakenAwayItClosesAsItsCloseButtonDoesKeepingTheProfile) {
    for (const bool display_ends : {false, true}) {
        SCOPED_TRACE(display_ends ? "the display ends" : "the window is destroyed");
        const TempDir work;
        const fs::path folder = private_program_folder(work, VERDEL_GAME_PROGRAM);
        const std::string home = work.path() + "/home";
        const fs::path profiles = home + "/data/Tarvo/Verdel/verdel/profiles";
        // One profile with a file of the older kind: the close writes it anew.
        fs::create_directories(profiles / "0");
        write_raw(profiles / "users.id", Bytes().header().i32(1).i32(1).str("ann").str("0").data);
        write_raw(profiles / "0/user.dat", Bytes().header().i32(0).i32(0).data);

        VirtualDisplay display(false);
        if (!display.ready())
            GTEST_SKIP() << "no X display for the window: " << display.error();
        // The leak checker would speak of what the display's libraries keep at the exit.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        platform::ChildProcess game(
            (folder / fs::path(VERDEL_GAME_PROGRAM).filename()).string(), {},
            {"XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
             "XDG_STATE_HOME=" + home + "/state", "XDG_RUNTIME_DIR=" + home,
             "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0",
             // Presents through shared memory, as the taken window's first failed request did: Mesa's
             // OpenGL on the processor would cost the busy test run minutes to the menu.
             "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"},
            work.path());
        ASSERT_TRUE(game.started());
        // The window's start is slow under the sanitizers beside a full test run.
        const bool logged_in = wait_for_profile_logged_in(profiles, 6);
        if (!logged_in)
            game.send_signal(SIGKILL);
        ASSERT_TRUE(logged_in) << "the game did not log its profile in";
        if (display_ends) {
            display.end();
        } else {
            // The window may be made anew around the login (the display set up again for the
            // profile's mode): the one found once it is there is taken.
            int destroyed = 0;
            for (int tries = 0; destroyed == 0 && tries < 600 && game.send_signal(0); ++tries) {
                destroyed = destroy_windows_titled(display.name(), "Verdel");
                if (destroyed == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            EXPECT_EQ(destroyed, 1);
        }
        // A game that does not take it as a close would run on: it is ended, and the test fails.
        const bool ended = game.ended_within(300);
        if (!ended)
            game.send_signal(SIGKILL);
        ASSERT_TRUE(ended) << "the game ran on after its window was taken away";
        const platform::ProcessResult result = game.wait();
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(profile_version(profiles / "0/user.dat"), 3);
    }
}
