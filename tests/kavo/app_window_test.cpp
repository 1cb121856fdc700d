/*
 * Follows window messages from WindowProc through the deferred list to the loop step that acts on
 * them. WindowProc answers some messages at once, keeps immediate state such as held modifier
 * keys, and queues the rest; RunLoopStep later takes them one per message step. The tests also
 * cover what hangs on that path: focus, muting, message boxes, window placement and the clipboard.
 * Most of them send messages directly with a null window, and those that need the loop post to a
 * window or make one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/message_box.h"
#include "platform/video/desktop_mode.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "support/app_environment.h"

using namespace Kavo;
using namespace platform;

namespace {

// Writes the order of the callbacks into one string. The mute calls also go on to the base class,
// so the mute count stays real, whereas the focus and close callbacks are only traced.
class WindowApp : public KavoAppBase {
public:
    std::string mTrace;
    void GotFocus() override { mTrace += "GotFocus "; }
    void LostFocus() override { mTrace += "LostFocus "; }
    void CloseRequested() override { mTrace += "CloseRequested "; }
    void Mute(bool automatic) override {
        mTrace += automatic ? "AutoMute " : "Mute ";
        KavoAppBase::Mute(automatic);
    }
    void Unmute(bool automatic) override {
        mTrace += automatic ? "AutoUnmute " : "Unmute ";
        KavoAppBase::Unmute(automatic);
    }
};

std::vector<uint32_t> Queued(const KavoAppBase& app) {
    std::vector<uint32_t> messages;
    for (const WindowMessage& message : app.mDeferredMessages)
        messages.push_back(message.message);
    return messages;
}

} // namespace

TEST(WindowProc, InputIsDeferredWithoutRepeatsOrAnythingAfterAClose) {
    WindowApp app;
    // A message is dropped only if it repeats the one just before it: the second WM_TIMER
    // vanishes, but the third stays because a mouse move lies between. After the first WM_CLOSE
    // nothing more is queued.
    const std::vector<std::pair<uint32_t, bool>> sent = {
        // message, answered here
        {WM_TIMER, false},          {WM_TIMER, false},         {WM_MOUSEMOVE, false},     {WM_TIMER, false},
        {WM_SYSCOLORCHANGE, false}, {WM_DISPLAYCHANGE, false}, {WM_LBUTTONDBLCLK, false}, {WM_MOUSEWHEEL, false},
        {WM_CLOSE, true},           {WM_KEYDOWN, false},       {WM_CLOSE, true},
    };
    for (const auto& [message, answered] : sent)
        EXPECT_EQ(app.WindowProc({nullptr, message, 0, 0}), answered) << message;
    EXPECT_EQ(Queued(app), (std::vector<uint32_t>{WM_TIMER, WM_MOUSEMOVE, WM_TIMER, WM_SYSCOLORCHANGE, WM_LBUTTONDBLCLK,
                                                  WM_MOUSEWHEEL, WM_CLOSE}));
    // The second close adds no entry to the queue but is still reported to the application.
    EXPECT_EQ(app.mTrace, "CloseRequested CloseRequested ");
    // Messages answered at once are not deferred.
    EXPECT_TRUE(app.WindowProc({nullptr, WM_ERASEBKGND, 0, 0}));
    EXPECT_EQ(app.mDeferredMessages.size(), 7u);
}

TEST(WindowProc, CharactersAreDeferredAsUtf16) {
    WindowApp app;
    // The bytes are read as Windows-1251: 0xC6 becomes 0xC6 + 0x350 = 0x0416. ASCII letters and
    // control characters such as 26 keep their value.
    for (const uint64_t byte : {uint64_t{0xC6}, uint64_t{'a'}, uint64_t{26}})
        app.WindowProc({nullptr, WM_CHAR, byte, 0});
    ASSERT_EQ(app.mDeferredMessages.size(), 3u);
    EXPECT_EQ(app.mDeferredMessages[0].w_param, 0x0416u); // Zhe
    EXPECT_EQ(app.mDeferredMessages[1].w_param, uint64_t{'a'});
    EXPECT_EQ(app.mDeferredMessages[2].w_param, 26u);
}

TEST(WindowProc, AltKeysAreTheApplicationsButAltF4StillCloses) {
    WindowApp app;
    EXPECT_TRUE(app.WindowProc({nullptr, WM_SYSKEYDOWN, VK_MENU, 0}));
    EXPECT_TRUE(app.mAltDown);
    EXPECT_TRUE(app.WindowProc({nullptr, WM_SYSKEYDOWN, VK_RETURN, 0}));
    // Answering Alt+Enter and Alt+R here keeps them from default processing, while an Alt
    // combination such as Alt+x goes on to it.
    EXPECT_TRUE(app.WindowProc({nullptr, WM_SYSCHAR, '\r', 0}));
    EXPECT_TRUE(app.WindowProc({nullptr, WM_SYSCHAR, 'R', 0}));
    EXPECT_FALSE(app.WindowProc({nullptr, WM_SYSCHAR, 'x', 0}));
    // Left unanswered on purpose, because default processing is what turns Alt+F4 into a close.
    EXPECT_FALSE(app.WindowProc({nullptr, WM_SYSKEYDOWN, VK_F4, 0}));
    // The release of Alt may arrive as a plain WM_KEYUP, and that must clear the flag as well.
    EXPECT_FALSE(app.WindowProc({nullptr, WM_KEYUP, VK_MENU, 0}));
    EXPECT_FALSE(app.mAltDown);
    EXPECT_FALSE(app.WindowProc({nullptr, WM_KEYDOWN, VK_CONTROL, 0}));
    EXPECT_TRUE(app.mCtrlDown);
    // Sizing is known at once; the rest of its handling is deferred.
    app.WindowProc({nullptr, WM_SIZE, SIZE_MINIMIZED, 0});
    EXPECT_TRUE(app.mSizeMinimized);
    app.WindowProc({nullptr, WM_ENABLE, 0, 0});
    EXPECT_FALSE(app.IsWindowEnabled());
    EXPECT_TRUE(app.WindowProc({nullptr, WM_QUERYOPEN, 0, 0}));
}

// The program has the focus when it is active and not minimised. UpdateFocus compares this with
// the last known state and makes its calls only on a change, muting before LostFocus and unmuting
// before GotFocus.
TEST(WindowProc, FocusFollowsActivationAndMinimising) {
    WindowApp app;
    app.mActive = true;
    app.UpdateFocus();
    EXPECT_EQ(app.mTrace, "AutoUnmute GotFocus ");
    app.mWidgetManager->KeyDown('A');
    app.mMinimized = true;
    app.mTrace.clear();
    app.UpdateFocus();
    EXPECT_EQ(app.mTrace, "AutoMute LostFocus ");
    EXPECT_TRUE(app.IsMuted());
    // Held keys are released with the focus, since their key-up messages may go to another window.
    EXPECT_FALSE(app.mWidgetManager->mKeyDown['A']);
    app.mTrace.clear();
    app.UpdateFocus();
    EXPECT_EQ(app.mTrace, "");
    // With this setting off, regaining the focus does not unmute, so the automatic mute from the
    // earlier loss remains.
    app.mMuteOnFocusLoss = false;
    app.mMinimized = false;
    app.UpdateFocus();
    EXPECT_EQ(app.mTrace, "GotFocus ");
    EXPECT_TRUE(app.IsMuted());
}

TEST(WindowProc, MessageBoxesResetHeldKeysAndScreenSaverRunsLogThem) {
    AppEnvironment environment;
    WindowApp app;
    {
        MessageBoxRecorder recorder({IDNO});
        app.WindowProc({nullptr, WM_KEYDOWN, VK_CONTROL, 0});
        // Ctrl is tracked in two places, the application's flag and the widget manager's key
        // table, and the message box has to clear both.
        app.mWidgetManager->KeyDown(VK_CONTROL);
        EXPECT_EQ(app.MsgBox("Keep?", "Question", MB_YESNO), IDNO);
        EXPECT_FALSE(app.mCtrlDown);
        EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_CONTROL]);
        app.Popup("Broken");
        ASSERT_EQ(recorder.records().size(), 2u);
        EXPECT_EQ(recorder.records()[1].caption, "FATAL ERROR");
        EXPECT_EQ(recorder.records()[1].text, "Broken");
    }
    MessageBoxRecorder recorder;
    app.mScreenSaverMode = true;
    // A screen saver must not stop for a box: the text goes to the log file and the answer is
    // IDOK, even for a yes/no question.
    EXPECT_EQ(app.MsgBox("first", "c", MB_YESNO), IDOK);
    app.Popup("second");
    EXPECT_TRUE(recorder.records().empty());
    std::ifstream log("ScrError.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // An entry begins with its text and a space. The second one follows on a new line, so the file
    // is added to and not overwritten.
    EXPECT_EQ(text.rfind("first ", 0), 0u) << text;
    EXPECT_NE(text.find("\nsecond "), std::string::npos) << text;
}

TEST(WindowProc, TheLoopPumpsWindowMessagesAndADeferredCloseShutsDown) {
    AppEnvironment environment;
    WindowApp app;
    app.mMainWindow = std::make_unique<platform::Window>("t", 64, 48, false);
    platform::Window* window = app.mMainWindow.get();
    window->post_message({window, WM_ACTIVATEAPP, 1, 0});
    window->post_message({window, WM_MOUSEMOVE, 0, 0});
    window->post_message({window, WM_CLOSE, 0, 0});
    bool updated = false;
    // One message per pass: activation, the move, then the close.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(app.mShutDown) << pass;
        // State 0 makes the next RunLoopStep a message step.
        app.mStepState = 0;
        EXPECT_TRUE(app.RunLoopStep(updated));
    }
    // CloseRequested comes first although the close was posted last: it is called as soon as
    // WindowProc gets the message, while the activation waits in the deferred list.
    EXPECT_EQ(app.mTrace, "CloseRequested AutoUnmute GotFocus ");
    EXPECT_TRUE(app.mShutDown);
    EXPECT_FALSE(app.RunLoopStep(updated));
}

// Headless as on a desktop, the program's new window comes up with the focus: active after the
// loop's first message pass. A played demo's activity is its stream's alone.
TEST(WindowProc, TheMadeWindowComesUpActiveUnlessADemoPlays) {
    AppEnvironment environment;
    for (const bool playing : {false, true}) {
        WindowApp app;
        app.mPlayingDemo = playing;
        app.MakeWindow();
        ASSERT_TRUE(app.mMainWindow->headless());
        // The activation arrives as a message, so the window is not active before the loop has
        // run.
        EXPECT_FALSE(app.mActive);
        bool updated = false;
        app.mStepState = 0;
        EXPECT_TRUE(app.RunLoopStep(updated));
        EXPECT_EQ(app.mActive, !playing) << playing;
        EXPECT_EQ(app.mHasFocus, !playing) << playing;
        EXPECT_EQ(app.mTrace, playing ? "" : "AutoUnmute GotFocus ") << playing;
        app.mStepState = 0;
        EXPECT_TRUE(app.RunLoopStep(updated));
        // The list is empty in playback too, so no activation is left waiting to take effect
        // later.
        EXPECT_TRUE(app.mDeferredMessages.empty());
    }
}

TEST(WindowProc, WindowedWindowsOpenCentredOrAtAPreferredPlaceInsideTheWorkArea) {
    platform::ScopedDesktopMode desktop(platform::DesktopMode{1024, 768, platform::PixelFormat::XRGB8888, 60});
    struct Case {
        int preferredX;
        int preferredY;
        int x;
        int y;
    };
    // A place of -1, -1 stands for no preference, while other positions are pulled inside with a
    // margin of 4 pixels: 2000, 2000 becomes 380, 284 for the 640 x 480 window.
    const Case cases[] = {
        {-1, -1, 192, 110}, // (1024 - 640) / 2, trunc((768 - 480) x 0.382)
        {100, 50, 100, 50},
        {2000, 2000, 1024 - 640 - 4, 768 - 480 - 4},
        {-300, 0, 4, 4},
    };
    for (const Case& c : cases) {
        KavoAppBase app;
        app.mPreferredX = c.preferredX;
        app.mPreferredY = c.preferredY;
        app.MakeWindow();
        EXPECT_EQ(app.mMainWindow->x(), c.x) << c.preferredX;
        EXPECT_EQ(app.mMainWindow->y(), c.y) << c.preferredX;
        EXPECT_TRUE(app.mWindowedNow);
    }
}

TEST(WindowProc, ClipboardTextRoundTripsExceptDuringDemoPlayback) {
    KavoAppBase app;
    app.CopyToClipboard("\xC6\xE8\xE2\xEE\xE9 text");
    EXPECT_EQ(app.GetClipboard(), "\xC6\xE8\xE2\xEE\xE9 text");
    app.mPlayingDemo = true;
    app.CopyToClipboard("ignored");
    // Playback hides the clipboard instead of clearing it; the last check finds the first text
    // still there and the ignored copy nowhere.
    EXPECT_EQ(app.GetClipboard(), "");
    app.mPlayingDemo = false;
    EXPECT_EQ(app.GetClipboard(), "\xC6\xE8\xE2\xEE\xE9 text");
}
