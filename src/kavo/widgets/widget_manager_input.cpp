/*
 * Turns mouse and key events into calls on single widgets, working from three pointers: the
 * hovered widget, the widget that holds the mouse and the focused widget. With no button held,
 * MouseMove updates hover through MousePosition. A press stores its widget in mLastDownWidget, and
 * until the last button is up, moves go through MouseDrag to that widget. Keys and the wheel go to
 * the focused widget, except for Ctrl+Tab. A widget's handler may call back into the manager, so
 * the order in which pointers change around each callback matters.
 */
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"

// The manager's input dispatch: hover, capture, focus and keys.
namespace Kavo {
namespace {

// The sign and size of clickCount carry the button: -1 and -2 give BUTTON_RIGHT, 3 gives
// BUTTON_MIDDLE, and 1 or 2 gives BUTTON_LEFT.
int ButtonBit(int clickCount) {
    if (clickCount < 0)
        return WidgetManager::BUTTON_RIGHT;
    if (clickCount == 3)
        return WidgetManager::BUTTON_MIDDLE;
    return WidgetManager::BUTTON_LEFT;
}

// Guards every write to mKeyDown that is indexed by a key code from outside.
bool IsKeyCode(int keyCode) { return keyCode >= 0 && keyCode < WidgetManager::KEY_COUNT; }

} // namespace

void WidgetManager::EnterWidget(Widget* widget) {
    widget->mIsOver = true;
    widget->MouseEnter();
    if (widget->mDoFinger)
        widget->ShowFinger(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
    widget->mIsOver = false;
    widget->MouseLeave();
    if (widget->mDoFinger)
        widget->ShowFinger(false);
}

void WidgetManager::MousePosition(int x, int y) {
    int oldX = mLastMouseX;
    int oldY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int widgetX = 0;
    int widgetY = 0;
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
    if (widget != mOverWidget) {
        Widget* old = mOverWidget;
        // Null while LeaveWidget runs, so a MouseLeave handler that re-enters the manager cannot
        // have the same widget left twice.
        mOverWidget = nullptr;
        if (old != nullptr)
            LeaveWidget(old);
        mOverWidget = widget;
        if (widget != nullptr) {
            EnterWidget(widget);
            widget->MouseMove(widgetX, widgetY);
        }
    } else if (widget != nullptr && (x != oldX || y != oldY)) {
        // The hovered widget hears of a move only if the point changed, so replaying the last
        // point, as RefreshMouseOver does, sends it nothing.
        widget->MouseMove(widgetX, widgetY);
    }
}

// Repeats the hit test at the last known point. While a widget holds the mouse this can end a
// hover but not start one; entering is then left to MouseDrag.
void WidgetManager::RefreshMouseOver() {
    if (mLastDownWidget != nullptr) {
        if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget) {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
    } else if (mMouseIn) {
        MousePosition(mLastMouseX, mLastMouseY);
    }
}

bool WidgetManager::MouseMove(int x, int y) {
    if (mDownButtons != 0)
        return MouseDrag(x, y);
    mMouseIn = true;
    MousePosition(x, y);
    return true;
}

bool WidgetManager::MouseDown(int x, int y, int clickCount) {
    int bit = ButtonBit(clickCount);
    mActualDownButtons |= bit;
    // Hover is settled before the press, so the widget under the point gets MouseEnter ahead of
    // MouseDown even if no move came first.
    MousePosition(x, y);
    // Runs before the hit test below, so the press is resolved against the widgets as they stand
    // after the popup command widget's removal.
    if (mPopupCommandWidget != nullptr && !mPopupCommandWidget->Contains(x, y))
        RemovePopupCommandWidget();
    int widgetX = 0;
    int widgetY = 0;
    Widget* widget = GetWidgetAt(x, y, &widgetX, &widgetY);
    if (mLastDownWidget != nullptr) {
        // The held widget takes the press; with nothing under the point the coordinates are
        // relative to the held widget itself.
        if (widget == nullptr) {
            Point at = mLastDownWidget->GetAbsPos();
            widgetX = x - at.mX;
            widgetY = y - at.mY;
        }
        widget = mLastDownWidget;
    }
    // The bit is set even with no widget under the point. Moves then still go through MouseDrag,
    // which enters no widget until the button is up.
    mDownButtons |= bit;
    mLastDownWidget = widget;
    if (widget != nullptr) {
        // Focus moves first, so the widget's MouseDown handler already runs with the focus change
        // done.
        if (widget->WantsFocus())
            SetFocus(widget);
        widget->mIsDown = true;
        widget->MouseDown(widgetX, widgetY, clickCount);
    }
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount) {
    int bit = ButtonBit(clickCount);
    mActualDownButtons &= ~bit;
    // The bit may already be gone, because DoMouseUps or DisableWidget delivered the release
    // early; the widget then gets no second MouseUp.
    if (mLastDownWidget != nullptr && (mDownButtons & bit) != 0) {
        Widget* widget = mLastDownWidget;
        mDownButtons &= ~bit;
        // Capture lasts until the last button is up: with left and right held, releasing right
        // keeps mLastDownWidget. It is cleared before the handler runs.
        if (mDownButtons == 0)
            mLastDownWidget = nullptr;
        widget->mIsDown = false;
        widget->MouseUp(x - widget->mX, y - widget->mY, clickCount);
    } else {
        mDownButtons &= ~bit;
    }
    // Hover stood still for other widgets during the capture; this enters whichever one is now
    // under the pointer.
    MousePosition(x, y);
    return true;
}

bool WidgetManager::MouseDrag(int x, int y) {
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    // During a drag only the widget holding the mouse may be hovered, so any other is left first.
    if (mOverWidget != nullptr && mOverWidget != mLastDownWidget) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    if (mLastDownWidget != nullptr) {
        Point at = mLastDownWidget->GetAbsPos();
        mLastDownWidget->MouseDrag(x - at.mX, y - at.mY);
        // The drag may have released the capture.
        if (mLastDownWidget == nullptr)
            return true;
        // Tested after the handler, since the drag may have moved the widget. Hover follows the
        // pointer on and off the held widget.
        Widget* under = GetWidgetAt(x, y, nullptr, nullptr);
        if (under == mLastDownWidget) {
            if (mOverWidget == nullptr) {
                mOverWidget = mLastDownWidget;
                EnterWidget(mOverWidget);
            }
        } else if (mOverWidget != nullptr) {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
    }
    return true;
}

bool WidgetManager::MouseExit(int x, int y) {
    (void)x;
    (void)y;
    // Keeps RefreshMouseOver from entering a widget at a stale point. The capture is untouched, so
    // a drag goes on outside the window.
    mMouseIn = false;
    if (mOverWidget != nullptr) {
        Widget* over = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(over);
    }
    return true;
}

bool WidgetManager::MouseWheel(int delta) {
    if (mFocusWidget != nullptr)
        mFocusWidget->MouseWheel(delta);
    return true;
}

// Sends one MouseUp per held button. The two tables run in parallel, and each count maps back to
// its bit through ButtonBit.
void WidgetManager::DoMouseUpsOn(Widget* widget, int buttons) {
    static constexpr int bits[] = {BUTTON_LEFT, BUTTON_RIGHT, BUTTON_MIDDLE};
    static constexpr int counts[] = {1, -1, 3};
    for (int i = 0; i < 3; ++i) {
        if ((buttons & bits[i]) == 0)
            continue;
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - widget->mX, mLastMouseY - widget->mY, counts[i]);
    }
}

void WidgetManager::DoMouseUps() {
    if (mLastDownWidget == nullptr || mDownButtons == 0)
        return;
    DoMouseUpsOn(mLastDownWidget, mDownButtons);
    // mActualDownButtons keeps its bits; the physical release clears them later in MouseUp.
    mDownButtons = 0;
    mLastDownWidget = nullptr;
}

bool WidgetManager::KeyChar(wchar_t character) {
    // Ctrl+Tab is consumed here even when there is no default tab, so the focused widget does not
    // see the character.
    if (character == platform::VK_TAB && mKeyDown[platform::VK_CONTROL]) {
        if (mDefaultTab != nullptr)
            mDefaultTab->KeyChar(character);
        return true;
    }
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyChar(character);
    return true;
}

bool WidgetManager::KeyDown(int keyCode) {
    if (IsKeyCode(keyCode))
        mKeyDown[static_cast<size_t>(keyCode)] = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode) {
    if (IsKeyCode(keyCode))
        mKeyDown[static_cast<size_t>(keyCode)] = false;
    // Matches KeyChar: the release of a Tab pressed with Ctrl held is kept from the focused widget
    // too.
    if (keyCode == platform::VK_TAB && mKeyDown[platform::VK_CONTROL])
        return true;
    if (mFocusWidget != nullptr)
        mFocusWidget->KeyUp(keyCode);
    return true;
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget)
        return;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
    // A widget that belongs to no manager or to another one cannot take focus; asking for it
    // clears the focus instead.
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // Without window focus the widget is only remembered, and the manager's GotFocus tells it
        // later.
        if (mHasFocus)
            widget->GotFocus();
    } else {
        mFocusWidget = nullptr;
    }
}

void WidgetManager::GotFocus() {
    if (mHasFocus)
        return;
    mHasFocus = true;
    if (mFocusWidget != nullptr)
        mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
    if (!mHasFocus)
        return;
    mActualDownButtons = 0;
    // Held keys are released while the focused widget still has focus, so it sees each KeyUp
    // before LostFocus and no key stays stuck down.
    for (int key = 0; key < KEY_COUNT; ++key) {
        if (mKeyDown[static_cast<size_t>(key)])
            KeyUp(key);
    }
    mHasFocus = false;
    if (mFocusWidget != nullptr)
        mFocusWidget->LostFocus();
}

// Withdraws the widget from hover, capture, focus and the base modal slot. Each pointer is cleared
// before its callback, so a handler finds the manager already without the widget.
void WidgetManager::DisableWidget(Widget* widget) {
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == mLastDownWidget) {
        mLastDownWidget = nullptr;
        DoMouseUpsOn(widget, mDownButtons);
        mDownButtons = 0;
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == mBaseModalWidget)
        mBaseModalWidget = nullptr;
}

} // namespace Kavo
