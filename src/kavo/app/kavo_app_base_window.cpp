// The window procedure, focus, message boxes and the screen-saver error log.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "kavo/app/dd_interface.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/clock.h"
#include "platform/clipboard.h"
#include "platform/code_page.h"
#include "platform/cursor.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace Kavo {
namespace {

// Tells which messages WindowProc puts in mDeferredMessages. The range at the end takes in mouse
// moves and the left, right and middle button messages; the wheel's number lies just beyond it and
// needs its own case.
bool IsDeferred(uint32_t message) {
    using namespace platform;
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_ACTIVATEAPP:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL: return true;
    default: return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
    }
}

bool IsKeyDown(uint32_t message) { return message == platform::WM_KEYDOWN || message == platform::WM_SYSKEYDOWN; }

bool IsKeyUp(uint32_t message) { return message == platform::WM_KEYUP || message == platform::WM_SYSKEYUP; }

bool IsSettingsChange(uint32_t message) {
    return message == platform::WM_SYSCOLORCHANGE || message == platform::WM_DISPLAYCHANGE;
}

// The first line of the process replaces the log; later ones append.
std::atomic<bool> gScreenSaverLogStarted{false};

} // namespace

// True means the message is dealt with, false leaves it to default handling. Some messages are
// answered on the spot; those that IsDeferred names are queued, though a few also update state at
// once.
bool KavoAppBase::WindowProc(const platform::WindowMessage& message) {
    using namespace platform;
    // Noted ahead of the screen-saver filter, which relies on this time to ignore the messages
    // that follow a power change.
    if (message.message == WM_SYSCOMMAND && (message.w_param & 0xFFF0) == SC_MONITORPOWER) {
        mMonitorPowerSeen = true;
        mLastMonitorPowerTime = tick_count();
    }
    int64_t screenSaverResult = 0;
    if (mScreenSaverMode && ScreenSaverWindowProc(message, screenSaverResult))
        return true;
    switch (message.message) {
    case WM_ENABLE: mWindowDisabled = message.w_param == 0; return false;
    case WM_PAINT:
        if (!mInitialized || mWindowHidden)
            return false;
        if (mInMainLoop)
            Redraw(nullptr);
        return true;
    case WM_QUERYOPEN: return !IsWindowEnabled();
    case WM_ERASEBKGND: return true;
    case WM_ENDSESSION: Shutdown(); return false;
    case WM_NCLBUTTONDOWN:
        // The title-bar drag that this starts blocked the loop.
        ResetFrameTimer();
        return false;
    case WM_SYSCHAR: return WantsAltKey(static_cast<int>(message.w_param));
    case WM_SETCURSOR:
        if (!mWindowHidden)
            ApplyCursor();
        return true;
    case WM_SYSCOMMAND:
        // Answering refuses the command.
        if ((message.w_param & 0xFFF0) == SC_SCREENSAVE)
            return !ScreenSaveAllowed();
        if ((message.w_param & 0xFFF0) == SC_MONITORPOWER)
            return !MonitorPowerAllowed();
        return false;
    default: break;
    }
    if (!IsDeferred(message.message))
        return false;
    // The active flag follows the message at once, even while a popup keeps it from being queued.
    // During playback live activation leaves the flag alone.
    if (message.message == WM_ACTIVATEAPP && !mPlayingDemo && message.target == mMainWindow.get())
        mActive = message.w_param != 0;
    if (mPopupShown)
        return false;

    const int key = static_cast<int>(message.w_param);
    if (IsKeyDown(message.message) || IsKeyUp(message.message)) {
        // Control and Alt are tracked as messages arrive, not when the queue is worked off,
        // because ImmediateDebugKey below needs their present state.
        if (key == VK_CONTROL)
            mCtrlDown = IsKeyDown(message.message);
        else if (key == VK_MENU)
            mAltDown = IsKeyDown(message.message);
    }
    if (IsKeyDown(message.message) && ImmediateDebugKey(key, mCtrlDown, mAltDown))
        return true;
    if (mPlayingDemo) {
        // Live input only steers the playback.
        if (message.message == WM_KEYDOWN)
            DebugKeyDown(key);
        else if (message.message == WM_CHAR)
            DemoControlChar(key & 0xFF);
    }

    // Nothing is queued directly behind a close, and a timer message directly behind another is
    // dropped. A timer that follows a key message is still queued.
    const uint32_t last = mDeferredMessages.empty() ? 0 : mDeferredMessages.back().message;
    bool queue = last != WM_CLOSE && !(message.message == WM_TIMER && last == WM_TIMER);
    // One waiting settings change of either kind is enough, wherever it stands in the queue, so a
    // burst of them leaves a single entry.
    if (queue && IsSettingsChange(message.message))
        for (const WindowMessage& waiting : mDeferredMessages)
            if (IsSettingsChange(waiting.message))
                queue = false;
    if (queue) {
        mDeferredMessages.push_back(message);
        // Characters arrive as Windows-1251 bytes and are deferred as UTF-16 units, as between an
        // ANSI window procedure and a Unicode window.
        if (message.message == WM_CHAR)
            mDeferredMessages.back().w_param = cp1251::to_unit(static_cast<unsigned char>(message.w_param));
    }

    switch (message.message) {
    case WM_SIZE: mSizeMinimized = message.w_param == SIZE_MINIMIZED; return false;
    case WM_SYSKEYDOWN:
        // Alt+F4 goes on to close the window; other Alt keys make no system beep.
        return key != VK_F4;
    case WM_CLOSE:
        // The window stays: the deferred close shuts the program down.
        CloseRequested();
        return true;
    default: return false;
    }
}

// These are the characters of Alt+R and Alt+Enter. Claiming them keeps them from Windows' default
// handling, which beeps at an Alt key that matches no menu.
bool KavoAppBase::WantsAltKey(int character) { return character == 'r' || character == 'R' || character == '\r'; }

// Acts only when the combined state changes, so repeated calls do not stack up mutes. A minimized
// program counts as out of focus even while active.
void KavoAppBase::UpdateFocus() {
    const bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus) {
        if (mMuteOnFocusLoss)
            Unmute(true);
        mWidgetManager->GotFocus();
        GotFocus();
    } else {
        if (mMuteOnFocusLoss)
            Mute(true);
        mWidgetManager->LostFocus();
        LostFocus();
        // A button let go while another program has the focus may send no message here, so held
        // buttons are released now.
        mWidgetManager->DoMouseUps();
    }
}

// The first rule that applies wins: no display interface, hidden window or mouse outside, override
// cursor, custom cursor by number, system cursor by number.
void KavoAppBase::ApplyCursor() {
    using platform::SystemCursor;
    if (mDDInterface == nullptr)
        return;
    mUsingSystemCursor = true;
    if (mWindowHidden || !mMouseInWindow) {
        platform::show_system_cursor(SystemCursor::Arrow);
        return;
    }
    if (mOverrideCursor != nullptr) {
        platform::show_cursor(*mOverrideCursor);
        return;
    }
    switch (mCursorNumber) {
    case 1:
        // Without a hand cursor image the cursor already showing stays.
        if (mHandCursor != nullptr)
            platform::show_cursor(*mHandCursor);
        return;
    case 2:
        if (mDraggingCursor != nullptr)
            platform::show_cursor(*mDraggingCursor);
        return;
    case 11:
    case 12: platform::hide_cursor(); return;
    default: break;
    }
    // The index is the cursor number. Entries 1 and 2 are answered by the switch above and stand
    // here only to keep the rest in place, so that 3 is IBeam and 10 is Wait. Numbers outside the
    // table give the arrow.
    static constexpr SystemCursor kSystemCursors[] = {
        SystemCursor::Arrow,    SystemCursor::Arrow,   SystemCursor::Arrow,    SystemCursor::IBeam,
        SystemCursor::No,       SystemCursor::SizeAll, SystemCursor::SizeNESW, SystemCursor::SizeNS,
        SystemCursor::SizeNWSE, SystemCursor::SizeWE,  SystemCursor::Wait,
    };
    const bool listed = mCursorNumber >= 0 && mCursorNumber < static_cast<int>(std::size(kSystemCursors));
    platform::show_system_cursor(listed ? kSystemCursors[mCursorNumber] : SystemCursor::Arrow);
}

void KavoAppBase::CopyToClipboard(const std::string& text) {
    if (!mPlayingDemo)
        platform::set_clipboard_text(text);
}

// Playback does not read the system clipboard and hands DemoSyncString an empty string. The call
// is made in both cases, so that recording and playback have it at the same point.
std::string KavoAppBase::GetClipboard() {
    std::string text = mPlayingDemo ? std::string() : platform::clipboard_text();
    DemoSyncString(text);
    return text;
}

void KavoAppBase::SetCursor(int cursorNumber) {
    mCursorNumber = cursorNumber;
    ApplyCursor();
}

void KavoAppBase::EnableCustomCursors(bool enabled) {
    mCustomCursorsEnabled = enabled;
    ApplyCursor();
}

void KavoAppBase::HideWindow() {
    SetMusicVolume(0);
    if (mMainWindow != nullptr)
        mMainWindow->hide();
    // Set before ApplyCursor, which shows the plain arrow for a hidden window.
    mWindowHidden = true;
    ApplyCursor();
}

void KavoAppBase::ClearKeysDown() {
    mWidgetManager->mKeyDown.fill(false);
    mCtrlDown = false;
    mAltDown = false;
}

// While mPopupShown is set, WindowProc queues no input. It is set only in full screen with a
// display interface; windowed popups leave the queue running.
void KavoAppBase::BeginPopup() {
    if (!mWindowedNow && mDDInterface != nullptr)
        mPopupShown = true;
}

// The message box blocked the loop, so the frame timer starts afresh. Key and button releases may
// have gone to the box, and without this clean-up those inputs would seem held down.
void KavoAppBase::EndPopup() {
    if (!mWindowedNow)
        mPopupShown = false;
    ResetFrameTimer();
    ClearKeysDown();
    if (mWidgetManager->mDownButtons != 0)
        mWidgetManager->DoMouseUps();
}

// In screen-saver mode no box appears: the text goes to the error log and the caller gets IDOK,
// whatever buttons the flags asked for. Otherwise BeginPopup and EndPopup must enclose the
// blocking call.
int KavoAppBase::MsgBoxW(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    if (mScreenSaverMode) {
        LogScreenSaverError(platform::cp1251::to_narrow(text));
        return platform::IDOK;
    }
    BeginPopup();
    const int answer = platform::message_box(text, caption, flags);
    EndPopup();
    return answer;
}

int KavoAppBase::MsgBox(const std::string& text, const std::string& caption, unsigned flags) {
    return MsgBoxW(platform::cp1251::to_wide(text), platform::cp1251::to_wide(caption), flags);
}

void KavoAppBase::PopupW(const std::wstring& text) {
    if (mScreenSaverMode) {
        LogScreenSaverError(platform::cp1251::to_narrow(text));
        return;
    }
    BeginPopup();
    // Once the program has shut down the box is left out, but the state around it is still
    // restored.
    if (!mShutDown)
        platform::message_box(text, GetString("FATAL_ERROR", L"FATAL ERROR"), platform::MB_ICONERROR);
    EndPopup();
}

void KavoAppBase::Popup(const std::string& text) { PopupW(platform::cp1251::to_wide(text)); }

void KavoAppBase::LogScreenSaverError(const std::string& text) {
    // The exchange lets exactly one caller see false, even with several threads, so the file is
    // emptied no more than once per run.
    const bool first = !gScreenSaverLogStarted.exchange(true);
    std::FILE* file = std::fopen("ScrError.txt", first ? "w" : "a+");
    if (file == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char timeOfDay[16];
    std::strftime(timeOfDay, sizeof(timeOfDay), "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), timeOfDay, platform::tick_count());
    std::fclose(file);
}

} // namespace Kavo
