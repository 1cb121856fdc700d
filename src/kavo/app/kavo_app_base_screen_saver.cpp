// Screen-saver mode (the filter that closes the program on real input) and the idle check that
// pauses a windowed program while the system's screen saver is due.
#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/app/tick_math.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/screen_saver_settings.h"
#include "platform/window.h"

namespace Kavo {

// A true result makes WindowProc stop at once, so the message is swallowed; false lets normal
// handling go on. Once mClosing is set the filter steps aside, which lets the close message it
// sent reach that handling.
bool KavoAppBase::ScreenSaverWindowProc(const platform::WindowMessage& message, int64_t& result) {
    using namespace platform;
    ScreenSaverFilter& filter = mScreenSaverFilter;
    if (filter.mClosing)
        return false;
    result = 0;
    bool close = false;
    switch (message.message) {
    case WM_CREATE:
        // The password check belongs to the Windows 9x family only, which this system never is.
        if (!filter.mCreated) {
            filter.mCreated = true;
            filter.mLastX = mWidgetManager->mLastMouseX;
            filter.mLastY = mWidgetManager->mLastMouseY;
        }
        return false;
    case WM_SYSCOMMAND: {
        // The low four bits of a system command are used by Windows itself and must be masked off
        // before comparing.
        const uint64_t command = message.w_param & 0xFFF0;
        return command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_SCREENSAVE;
    }
    case WM_MOUSEMOVE: {
        const int x = LowWord(message.l_param);
        const int y = HighWord(message.l_param);
        // Only a changed position counts as a move, measured from the place noted at WM_CREATE.
        // Three such moves are swallowed and the fourth asks for the close.
        if (x != filter.mLastX || y != filter.mLastY) {
            filter.mLastX = x;
            filter.mLastY = y;
            ++filter.mMoves;
        }
        if (filter.mMoves <= 3)
            return true;
        close = true;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CLOSE: close = true; break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE: close = message.w_param == 0; break;
    default: break;
    }
    if (!close || message.target != mMainWindow.get())
        return false;
    // Within a second of a monitor power command, activation changes, closes and mouse moves do
    // not start the filter's own close. Keys and mouse buttons still do.
    const bool afterMonitorPower = mMonitorPowerSeen && TicksSince(tick_count(), mLastMonitorPowerTime) < 1000;
    const uint32_t id = message.message;
    if (afterMonitorPower &&
        (id == WM_ACTIVATE || id == WM_ACTIVATEAPP || id == WM_NCACTIVATE || id == WM_CLOSE || id == WM_MOUSEMOVE))
        return false;
    // This must be set before the message goes out. Without a main window WindowProc is called
    // directly and comes back into this filter, which would otherwise send another close without
    // end.
    filter.mClosing = true;
    const WindowMessage closeMessage{mMainWindow.get(), WM_CLOSE, 0, 0};
    if (mMainWindow != nullptr)
        mMainWindow->post_message(closeMessage);
    else
        WindowProc(closeMessage);
    return false;
}

void KavoAppBase::CheckSystemScreenSaver(uint32_t now) {
    if (mScreenSaverMode || !mWindowedNow)
        return;
    if (!mScreenSaverSettingsRead || TicksSince(now, mScreenSaverRefreshTime) > 10000) {
        mScreenSaverSettingsRead = true;
        mScreenSaverRefreshTime = now;
        const platform::ScreenSaverSettings settings = platform::system_screen_saver_settings();
        // The program's own limit falls two seconds before the system's, but not below one second:
        // 60 seconds give 58000 ms, and 2 seconds give 1000 ms instead of 0.
        mScreenSaverTimeoutMs = std::max((settings.timeout_seconds - 2) * 1000, 1000);
        mSystemScreenSaverActive = settings.active;
        if (!settings.active)
            mScreenSaverDue = false;
    }
    // The system offers no last-input time here: the deferred input keeps mLastInputTime.
    if (!mSystemScreenSaverActive)
        return;
    const int idle = TicksSince(now, mLastInputTime);
    // The due state ends only when the saver is not running and input has come in again.
    // Everything is then marked dirty so that it is drawn anew.
    if (mScreenSaverDue) {
        if (platform::system_screen_saver_settings().running)
            return;
        if (idle < mScreenSaverTimeoutMs) {
            mScreenSaverDue = false;
            mWidgetManager->MarkAllDirty();
        }
    } else if (idle > mScreenSaverTimeoutMs) {
        mScreenSaverDue = true;
    }
}

} // namespace Kavo
