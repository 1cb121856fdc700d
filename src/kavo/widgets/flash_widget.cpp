/*
 * Drives a movie widget's states with no player behind it: starting sets state 1, and the next
 * update not held back by lost focus moves it to 2 and tells the listener, unless a pause is
 * pending. Pauses are counted, and losing focus adds one of its own. Redraw requests collect in
 * mInvalidRect and mNeedsRender; Update turns them into MarkDirty, and Draw clears the flag.
 */
#include "kavo/widgets/flash_widget.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/paths.h"
#include "kavo/widgets/flash_listener.h"
#include "kavo/widgets/widget_manager.h"

namespace Kavo {

void ControlSite::InvalidateRect(const Rect* ltrb) {
    if (ltrb == nullptr) {
        InvalidateRgn();
        return;
    }
    // The width and height fields carry the right and bottom edges here: (10, 20, 50, 60) becomes
    // a 40 by 40 rectangle at (10, 20).
    const Rect rect(ltrb->mX, ltrb->mY, ltrb->mWidth - ltrb->mX, ltrb->mHeight - ltrb->mY);
    // A pending area grows by the new one; after Draw has cleared the flag the old rectangle is
    // stale and is replaced.
    mWidget.mInvalidRect = mWidget.mNeedsRender ? mWidget.mInvalidRect.Union(rect) : rect;
    mWidget.mNeedsRender = true;
}

void ControlSite::InvalidateRgn() {
    mWidget.mInvalidRect = mWidget.GetRect();
    mWidget.mNeedsRender = true;
}

int FlashSink::Invoke(int dispatchId, const std::vector<Argument>& arguments) {
    switch (dispatchId) {
    case DISPID_FSCOMMAND:
        // Arguments of another count or type are dropped, yet the answer is still S_OK.
        if (arguments.size() == 2 && arguments[0].mIsString && arguments[1].mIsString && mWidget.mListener != nullptr)
            mWidget.mListener->FlashCommand(mWidget.mId, arguments[0].mText, arguments[1].mText);
        return S_OK;
    case -609:
    case 1958: return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

FlashWidget::FlashWidget(int id, FlashListener* listener) : mId(id), mListener(listener) {}

bool FlashWidget::StartAnimation(const std::string& fileName) {
    // The movie's full path would go to the control, and Play unless paused; there is no control.
    (void)GetFullPath(fileName);
    if (mWidgetManager != nullptr && mIsOver) {
        const Point position = GetAbsPos();
        MouseMove(mWidgetManager->mLastMouseX - position.mX, mWidgetManager->mLastMouseY - position.mY);
    }
    mState = 1;
    return true;
}

void FlashWidget::Pause() {
    ++mPauseCount;
    // State 2 survives pausing and unpausing, so an ended movie does not report its end again.
    if (mState != 2)
        mState = 0;
}

void FlashWidget::Unpause() {
    --mPauseCount;
    // Play would restart the control here; without one the state only follows.
    if (mPauseCount == 0 && mState != 2)
        mState = 1;
}

void FlashWidget::Update() {
    Widget::Update();
    if (mPauseWhenUnfocused) {
        KavoAppBase* app = GetApp();
        const bool focused = app == nullptr || app->mHasFocus;
        if (!focused) {
            // One pause is taken per focus loss, however many updates run, so the single Unpause
            // later balances it and the owner's own pauses stay counted. Redraw requests wait
            // meanwhile, because of the early return.
            if (!mPausedForFocus) {
                Pause();
                mPausedForFocus = true;
            }
            return;
        }
        if (mPausedForFocus) {
            Unpause();
            mPausedForFocus = false;
        }
    }
    // A null control never plays.
    if (mState == 1) {
        mState = 2;
        // The rest of Update reads members after this call, so the listener must leave the widget
        // alive.
        if (mListener != nullptr && mPauseCount == 0)
            mListener->AnimationEnded(mId);
    }
    if (mNeedsRender)
        MarkDirty();
}

void FlashWidget::Draw(Graphics& /*g*/) {
    // Without a control there is nothing to render: the widget stays empty.
    mNeedsRender = false;
}

void FlashWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    mInvalidRect = Rect(x, y, width, height);
}

void FlashWidget::Notify() {
    mNeedsRender = true;
    mInvalidRect = GetRect();
    MarkDirty();
}

void FlashWidget::ForwardMouse(int /*x*/, int /*y*/) { UpdateCursor(); }

void FlashWidget::UpdateCursor() {
    // The system cursor a null control leaves is always the arrow.
    mControlCursor = false;
    if (KavoAppBase* app = GetApp())
        app->mOverrideCursor = nullptr;
    SetAppCursor(0);
}

void FlashWidget::MouseMove(int x, int y) {
    if (mIsOver)
        ForwardMouse(x, y);
}

void FlashWidget::MouseDownButton(int x, int y, int button, int /*count*/) {
    if (button == 0)
        ForwardMouse(x, y);
}

void FlashWidget::MouseUpButton(int x, int y, int button, int /*count*/) {
    if (button == 0)
        ForwardMouse(x, y);
}

void FlashWidget::MouseDrag(int x, int y) {
    if (mWidgetManager != nullptr && mWidgetManager->IsLeftButtonDown())
        ForwardMouse(x, y);
}

void FlashWidget::MouseLeave() {
    mControlCursor = false;
    if (KavoAppBase* app = GetApp())
        app->mOverrideCursor = nullptr;
    SetAppCursor(0);
}

} // namespace Kavo
