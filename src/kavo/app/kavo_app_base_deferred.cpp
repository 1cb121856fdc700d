// The deferred window messages: recorded into a recorded demo, then (unless a demo plays, whose
// stream is then the only input) passed on to the widgets.
#include <algorithm>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/tick_math.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace Kavo {
namespace {

using namespace platform;

// Demo coordinates are 12 bits; the clamp keeps a position off the window's left or top edge
// from replaying at the far side.
constexpr int kMaxDemoCoordinate = 4095;
// Short moves are stored in 6 signed bits, which hold -32 to 31; 31 is the largest distance that
// fits both ways.
constexpr int kMaxShortMove = 31;

// Relies on Windows numbering these messages consecutively. The wheel message lies outside the
// range and is handled separately.
bool IsMouse(uint32_t message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP; }

// Windows reports 120 per wheel notch in the high word. The division drops partial notches: 240
// gives 2 steps and 100 gives 0.
int WheelSteps(uint64_t wParam) { return HighWord(static_cast<int64_t>(wParam)) / 120; }

// The widget manager's click count of a button message; 0 for a move.
int ClickCount(uint32_t message) {
    // The sign tells right from left, the size a double click from a single one, and 3 is the
    // middle button. Values from -2 to 3 also fit the 3 signed bits used in the demo.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return 1;
    case WM_LBUTTONDBLCLK: return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return -1;
    case WM_RBUTTONDBLCLK: return -2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return 3;
    default: return 0;
    }
}

// A double click counts as a press, since Windows sends it in place of the second button-down
// message.
bool IsPress(uint32_t message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN;
}

} // namespace

// Returns true once the queue is empty. With singleMessage set, at most one message is taken per
// call.
bool KavoAppBase::ProcessDeferredMessages(bool singleMessage) {
    while (!mDeferredMessages.empty()) {
        // Copied and removed before it is handled, so code that runs this loop again from inside a
        // handler does not meet the same message twice.
        const WindowMessage message = mDeferredMessages.front();
        mDeferredMessages.pop_front();
        if (mRecordingDemo && !mShutDown)
            RecordDeferredMessage(message);
        if (!mPlayingDemo)
            HandleDeferredMessage(message);
        // Closing is acted on even while a demo plays, when other messages are dropped. It is
        // recorded above first, because recording stops once mShutDown is set.
        if (message.message == WM_CLOSE) {
            mCloseRequested = true;
            Shutdown();
        }
        if (singleMessage)
            break;
    }
    return mDeferredMessages.empty();
}

void KavoAppBase::RecordDeferredMessage(const WindowMessage& message) {
    Buffer& out = mDemoBuffer;
    const uint32_t id = message.message;
    if (IsMouse(id)) {
        const int x = std::clamp(LowWord(message.l_param), 0, kMaxDemoCoordinate);
        const int y = std::clamp(HighWord(message.l_param), 0, kMaxDemoCoordinate);
        const int dx = x - mDemoMouseX;
        const int dy = y - mDemoMouseY;
        // From (100, 100) a move to (110, 95) is stored as the offsets 10 and -5 in 12 bits; going
        // on to (200, 95) is 90 across, so the full position is written in 24 bits.
        if (std::abs(dx) > kMaxShortMove || std::abs(dy) > kMaxShortMove) {
            WriteDemoCommand(false, 0);
            out.WriteNumBits(x, 12);
            out.WriteNumBits(y, 12);
        } else if (dx != 0 || dy != 0) {
            WriteDemoCommand(true, 0);
            out.WriteNumBits(dx, 6);
            out.WriteNumBits(dy, 6);
        }
        // Later offsets are relative to this position, so it must be the clamped one that the demo
        // holds.
        mDemoMouseX = x;
        mDemoMouseY = y;
        if (dx != 0 || dy != 0)
            DemoMouseInput(WM_MOUSEMOVE);
        // Any change of position has been written before this, so the button command needs no
        // coordinates of its own.
        if (const int button = ClickCount(id); button != 0) {
            WriteDemoCommand(true, 1);
            out.WriteNumBits(IsPress(id) ? 1 : 0, 1);
            out.WriteNumBits(button, 3);
            DemoMouseInput(id);
        }
        return;
    }
    switch (id) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool down = id == WM_KEYDOWN || id == WM_SYSKEYDOWN;
        // System keys are stored as ordinary ones, so the demo does not keep the difference
        // between the two kinds.
        WriteDemoCommand(false, down ? 3 : 4);
        out.WriteNumBits(static_cast<int>(message.w_param & 0xFF), 8);
        DemoInput(down ? WM_KEYDOWN : WM_KEYUP, message.w_param & 0xFF, 0);
        break;
    }
    case WM_CHAR:
        WriteDemoCommand(false, 5);
        out.WriteNumBits(1, 1);
        out.WriteNumBits(static_cast<int>(message.w_param & 0xFFFF), 16);
        DemoInput(WM_CHAR, message.w_param & 0xFFFF, 0);
        break;
    case WM_MOUSEWHEEL: {
        // The steps as the replay reads them back: 8 bits, signed.
        const int steps = static_cast<int8_t>(WheelSteps(message.w_param));
        WriteDemoCommand(false, 21);
        out.WriteNumBits(steps, 8);
        // Rebuilds the message parameter with the distance in the high word. The 16-bit cast keeps
        // a negative value from filling the bits above: -1 step is -120, or 0xFF88.
        DemoInput(WM_MOUSEWHEEL, uint64_t(uint16_t(steps * 120)) << 16, 0);
        break;
    }
    case WM_SIZE:
        WriteDemoCommand(false, 2);
        out.WriteBoolean(message.w_param == SIZE_MINIMIZED);
        break;
    case WM_CLOSE: WriteDemoCommand(false, 6); break;
    case WM_ACTIVATEAPP:
        // Activation messages aimed at other windows are left out of the demo.
        if (message.target == mMainWindow.get()) {
            WriteDemoCommand(false, 1);
            out.WriteNumBits(message.w_param != 0 ? 1 : 0, 1);
        }
        break;
    default: break;
    }
}

void KavoAppBase::HandleDeferredMessage(const WindowMessage& message) {
    WidgetManager& widgets = *mWidgetManager;
    const bool mainWindow = message.target == mMainWindow.get();
    const int key = static_cast<int>(message.w_param & 0xFF);
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Input is stamped with the time of the last timer message, not the current clock, here
        // and for the other kinds of input.
        mLastInputTime = mLastTimerTick;
        // Alt+Enter switches between window and full screen unless either mode is forced. It
        // returns before the widgets see the key, and the held keys are cleared with it.
        if (message.message == WM_SYSKEYDOWN && key == VK_RETURN && !mFullScreenForced && !mWindowedForced) {
            SwitchScreenModeWindowed(!mWindowed);
            ClearKeysDown();
            return;
        }
        // Ctrl+Alt+D switches the debug keys on or off. The key itself still reaches the widgets,
        // as DebugKeyDown does not use D up.
        if (key == 'D' && widgets.mKeyDown[VK_CONTROL] && widgets.mKeyDown[VK_MENU]) {
            // The menu-command sound that confirms it plays nothing here.
            mDebugKeysEnabled = !mDebugKeysEnabled;
        }
        if (!(mDebugKeysEnabled && DebugKeyDown(key)))
            widgets.KeyDown(key);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastInputTime = mLastTimerTick;
        widgets.KeyUp(key);
        return;
    case WM_CHAR:
        mLastInputTime = mLastTimerTick;
        widgets.KeyChar(static_cast<wchar_t>(message.w_param & 0xFFFF));
        return;
    case WM_MOVE:
        // Only an ordinary window's position is remembered; one reported while minimized or full
        // screen would overwrite the place to return to.
        if (mainWindow && mWindowed && !mMinimized) {
            mPreferredX = LowWord(message.l_param);
            mPreferredY = HighWord(message.l_param);
        }
        return;
    case WM_SIZE:
        // Acts just on a real change of the minimized state, so repeated size messages do not mute
        // or unmute again.
        if (mainWindow && !mShutDown && (message.w_param == SIZE_MINIMIZED) != mMinimized) {
            mMinimized = message.w_param == SIZE_MINIMIZED;
            if (!mMinimized) {
                if (mMuteOnFocusLoss)
                    Unmute(true);
                widgets.MarkAllDirty();
            } else if (mMuteOnFocusLoss) {
                Mute(true);
            }
            UpdateFocus();
        }
        // Maximizing the window is taken as a request for full screen.
        if (mainWindow && message.w_param == SIZE_MAXIMIZED)
            SwitchScreenModeWindowed(false);
        return;
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
        widgets.NotifyAll();
        widgets.MarkAllDirty();
        return;
    case WM_ACTIVATEAPP:
        if (!mainWindow || mWindowHidden || mShutDown)
            return;
        UpdateFocus();
        if (mActive && !mWindowed)
            widgets.MarkAllDirty();
        // Losing activation while a URL is being opened is taken as a sign that the browser has
        // come to the front.
        if (mURLOpenPending && !mActive)
            URLOpenSucceeded(mPendingURL);
        return;
    case WM_TIMER:
        if (!mWindowHidden && mInMainLoop)
            HandleDeferredTimer();
        return;
    // The same 8-bit cast as in the recording, so the live run and the replay scroll by the same
    // number of steps.
    case WM_MOUSEWHEEL: widgets.MouseWheel(static_cast<int8_t>(WheelSteps(message.w_param))); return;
    default:
        if (IsMouse(message.message) && !mWindowHidden)
            HandleDeferredMouse(message);
        return;
    }
}

void KavoAppBase::HandleDeferredTimer() {
    const uint32_t now = platform::tick_count();
    // A gap of more than half a second between timer messages means the program was held up, and
    // the URL checks below count their settling time from here.
    if (TicksSince(now, mLastTimerTick) > 500)
        mTimerResumeTime = now;
    mLastTimerTick = now;
    // Timers must have run steadily for 5 seconds before a verdict. After that, being inactive 8
    // seconds after the request means success, and still being active after 12 means failure. If a
    // stall ends 9 seconds after the request, nothing is decided until past 14.
    if (mURLOpenPending && TicksSince(now, mTimerResumeTime) > 5000) {
        if (TicksSince(now, mURLOpenTime) > 8000 && !mActive)
            URLOpenSucceeded(mPendingURL);
        else if (TicksSince(now, mURLOpenTime) > 12000 && mActive)
            URLOpenFailed(mPendingURL);
    }
    // Past this point the pointer has entered or left the window since the last check.
    if (mMainWindow == nullptr || mMainWindow->pointer_inside() == mMouseInWindow)
        return;
    const bool inside = mMainWindow->pointer_inside();
    if (mRecordingDemo && !mShutDown)
        WriteDemoCommand(false, inside ? 7 : 8);
    if (!inside) {
        int x = mMainWindow->pointer_x();
        int y = mMainWindow->pointer_y();
        // Converts the window position to widget coordinates in place, as MouseExit expects.
        mWidgetManager->RemapMouse(x, y);
        mWidgetManager->MouseExit(x, y);
    }
    mMouseInWindow = inside;
    ApplyCursor();
}

void KavoAppBase::HandleDeferredMouse(const WindowMessage& message) {
    WidgetManager& widgets = *mWidgetManager;
    int x = LowWord(message.l_param);
    int y = HighWord(message.l_param);
    // A demo keeps a move only where the position changed: the live run moves only there too, so
    // that a replay sees the same moves and drags.
    const int demoX = std::clamp(x, 0, kMaxDemoCoordinate);
    const int demoY = std::clamp(y, 0, kMaxDemoCoordinate);
    const bool moved = demoX != mLastMouseMessageX || demoY != mLastMouseMessageY;
    mLastMouseMessageX = demoX;
    mLastMouseMessageY = demoY;
    // Changes x and y in place, so the demo position above has to be taken from them beforehand.
    widgets.RemapMouse(x, y);
    mLastInputTime = mLastTimerTick;
    if (moved)
        widgets.MouseMove(x, y);
    // A mouse message shows that the pointer is inside, without waiting for the timer. Setting the
    // flag here also keeps the timer from recording a second entry.
    if (!mMouseInWindow) {
        if (mRecordingDemo)
            WriteDemoCommand(false, 7);
        mMouseInWindow = true;
        ApplyCursor();
    }
    // The system keeps the mouse captured while a button is held.
    const int button = ClickCount(message.message);
    // A plain move has no button and is finished here.
    if (button == 0)
        return;
    if (IsPress(message.message))
        widgets.MouseDown(x, y, button);
    else
        widgets.MouseUp(x, y, button);
}

} // namespace Kavo
