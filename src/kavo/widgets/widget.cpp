/*
 * Holds the behaviour widgets share: visibility, colours, enabling, geometry, focus, and the
 * splitting of click counts into button and count. Setters that alter the look mark the area for
 * redrawing, and those that can change what lies under the mouse also tell the manager. The
 * manager pointer is null while a widget is detached, so it is tested before use. Leaving a
 * manager goes through RemovedFromManagerHelper, which handles the whole subtree.
 */
#include "kavo/widgets/widget.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/widgets/widget_manager.h"
#include "platform/window_messages.h"

namespace Kavo {
namespace {

constexpr int WIDGET_CURSOR_ARROW = 0;
constexpr int WIDGET_CURSOR_HAND = 1;

// Button and count of a click count: 3 middle, negative right, else left (2 a double click).
void SplitClickCount(int clickCount, int& button, int& count) {
    // Must be tested first, or 3 would pass for a triple left click. Negative counts keep their
    // size: -2 is a right double click.
    if (clickCount == 3) {
        button = 2;
        count = 1;
    } else if (clickCount < 0) {
        button = 1;
        count = -clickCount;
    } else {
        button = 0;
        count = clickCount;
    }
}

} // namespace

Widget::~Widget() {
    // Kept in a local because RemovedFromManagerHelper sets the member to null when the widget
    // leaves its manager.
    WidgetManager* manager = mWidgetManager;
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
    if (manager != nullptr)
        manager->ForgetModalWidget(this);
}

void Widget::SetVisible(bool visible) {
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible) {
        // A hidden widget keeps the dirty flag it got when hidden; marking stops at a dirty widget,
        // so without a fresh mark neither its parent nor the widgets above it would be redrawn.
        mDirty = false;
        MarkDirty();
    } else
        MarkCoveredAreaDirty();
    // Showing or hiding can change which widget is under a resting mouse, with no mouse event to
    // tell of it.
    if (mWidgetManager != nullptr)
        mWidgetManager->RefreshMouseOver();
}

void Widget::SetColorsRGBA(const RGBA* colors, int count) {
    // The new table replaces the old one whole; indexes past its end then fall back to the
    // defaults of the getters.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
}

void Widget::SetColorsRGB(const RGB* colors, int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= mColors.size())
        mColors.resize(static_cast<size_t>(index) + 1, Color(0, 0, 0, 255));
    mColors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& defaultColor) {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return defaultColor;
    return mColors[static_cast<size_t>(index)];
}

const Color& Widget::GetColor(int index) {
    // Static because a reference to it is returned. A reference into the table is good only until
    // the table is rebuilt or grows.
    static const Color opaqueBlack(0, 0, 0, 255);
    if (index < 0 || static_cast<size_t>(index) >= mColors.size())
        return opaqueBlack;
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled) {
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager != nullptr)
        mWidgetManager->DisableWidget(this);
    MarkDirty();
    // Enabling a widget under a resting pointer brings no mouse event, so the last known position
    // is given to the manager again.
    if (!disabled && mWidgetManager != nullptr && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowFinger(bool on) { SetAppCursor(on ? WIDGET_CURSOR_HAND : WIDGET_CURSOR_ARROW); }

KavoAppBase* Widget::GetApp() const {
    return mWidgetManager != nullptr && mWidgetManager->mApp != nullptr ? mWidgetManager->mApp : gKavoApp;
}

void Widget::SetAppCursor(int cursorNumber) {
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(cursorNumber);
}

void Widget::ResizeRect(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

void Widget::Resize(int x, int y, int width, int height) {
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    // The old area has to be marked before the fields change and the new one after; otherwise the
    // old picture would stay on screen.
    MarkCoveredAreaDirty();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mWidgetManager != nullptr)
        mWidgetManager->RefreshMouseOver();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOverlayPriority(Graphics& g, int priority) {
    (void)priority;
    DrawOverlay(g);
}

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

// An override that does not call this loses Tab navigation. Without a neighbour on that side the
// focus stays.
void Widget::KeyDown(int keyCode) {
    if (keyCode != platform::VK_TAB || mWidgetManager == nullptr)
        return;
    Widget* target = mWidgetManager->mKeyDown[platform::VK_SHIFT] ? mTabPrev : mTabNext;
    if (target != nullptr)
        mWidgetManager->SetFocus(target);
}

void Widget::MouseDown(int x, int y, int clickCount) {
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    MouseDownButton(x, y, button, count);
}

void Widget::MouseUp(int x, int y, int clickCount) {
    // Both release hooks run, this one first; a widget may override either.
    MouseUpXY(x, y);
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    MouseUpButton(x, y, button, count);
}

// The right and bottom edges lie outside: at x 10 with width 20 the widget covers 10 to 29, so
// neighbours that touch do not share a pixel.
bool Widget::Contains(int x, int y) { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

Rect Widget::GetInsetRect() {
    return Rect(mX + mInsets.mLeft, mY + mInsets.mTop, mWidth - mInsets.mLeft - mInsets.mRight,
                mHeight - mInsets.mTop - mInsets.mBottom);
}

void Widget::RemovedFromManagerHelper() {
    WidgetManager* manager = mWidgetManager;
    if (manager == nullptr)
        return;
    // Children leave first, while this widget still has its manager.
    for (Widget* child : mWidgets)
        child->RemovedFromManagerHelper();
    manager->DisableWidget(this);
    manager->ForgetLeavingWidget(this);
    RemovedFromManager(manager);
    MarkChildAreaDirty(this);
    // Cleared last, since the steps above run while the widget is still attached; a second call
    // then stops at the null test.
    mWidgetManager = nullptr;
}

} // namespace Kavo
