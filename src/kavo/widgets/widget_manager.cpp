/*
 * Runs the root of the widget tree frame by frame: an update walk over all children, then a draw
 * of the visible top-level widgets that are marked dirty. Both build a fresh ModalFlags, and
 * drawing switches it to the over set on reaching the base modal widget. Overlays deferred during
 * drawing are flushed by priority through mCurG, which is set only while a draw runs. Modal layers
 * form a stack that saves the previous base, focus and flags modifier, and the Forget methods null
 * stored pointers to widgets that go away.
 */
#include "kavo/widgets/widget_manager.h"

#include <algorithm>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget.h"

namespace Kavo {
namespace {

// Clears the manager pointer throughout a subtree.
void Detach(WidgetContainer& container) {
    for (Widget* child : container.mWidgets) {
        child->mWidgetManager = nullptr;
        Detach(*child);
    }
}

} // namespace

WidgetManager::WidgetManager(KavoAppBase* app) : mApp(app) {
    // The manager is its own manager, so AddWidget passes it on to children and the update walk
    // does not stop early at the root.
    mWidgetManager = this;
    // No drawing path allocates: the overlays that a draw defers fit without growing.
    mDeferredOverlayWidgets.reserve(16);
}

// Runs before the base destructor, which clears mParent of the direct children only; the manager
// pointer has to go at every depth.
WidgetManager::~WidgetManager() { Detach(*this); }

void WidgetManager::SetScreenRects(const Rect& dest, const Rect& source) {
    // The margin counts on both sides: a draw area 640 wide at x 80 gives a width of 800.
    mWidth = dest.mWidth + 2 * dest.mX;
    mHeight = dest.mHeight + 2 * dest.mY;
    mMouseDestRect = dest;
    mMouseSourceRect = source;
}

// Multiplying before dividing keeps integer precision: from a source 1600 wide to a draw area 800
// wide at x 80, 401 becomes 320800 / 1600 = 200, then 280.
void WidgetManager::RemapMouse(int& x, int& y) const {
    // An empty source (before the display is set up) maps nothing rather than dividing by zero.
    if (mMouseSourceRect.mWidth != 0)
        x = (x - mMouseSourceRect.mX) * mMouseDestRect.mWidth / mMouseSourceRect.mWidth + mMouseDestRect.mX;
    if (mMouseSourceRect.mHeight != 0)
        y = (y - mMouseSourceRect.mY) * mMouseDestRect.mHeight / mMouseSourceRect.mHeight + mMouseDestRect.mY;
}

int WidgetManager::GetWidgetFlags() const { return mHasFocus ? mWidgetFlags : mLostFocusFlagsMod.Apply(mWidgetFlags); }

void WidgetManager::InitModalFlags(ModalFlags& flags) const {
    flags.mIsOver = mBaseModalWidget == nullptr;
    flags.mOverFlags = GetWidgetFlags();
    flags.mUnderFlags = mBelowModalFlagsMod.Apply(flags.mOverFlags);
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* widgetX, int* widgetY) {
    bool found = false;
    return GetWidgetAtHelper(x, y, GetWidgetFlags(), &found, widgetX, widgetY);
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY) {
    Widget* widget = GetAnyWidgetAt(x, y, widgetX, widgetY);
    // A disabled widget still hides those below it, as the search does not go on. The
    // out-coordinates may already be filled when null is returned.
    return widget != nullptr && widget->mDisabled ? nullptr : widget;
}

bool WidgetManager::UpdateFrame() {
    ModalFlags flags;
    InitModalFlags(flags);
    ++mUpdateCnt;
    // Matching the counts makes UpdateAll skip the manager's own Update(), which would raise
    // mUpdateCnt a second time in the middle of the walk. Children still differ from the new count
    // and update once.
    mLastWMUpdateCount = mUpdateCnt;
    UpdateAll(flags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
    ModalFlags flags;
    InitModalFlags(flags);
    // No count is raised or compared here, so UpdateF runs on every call, however many fall
    // between two fixed updates.
    UpdateFAll(flags, fraction);
    return mDirty;
}

bool WidgetManager::DrawScreen() {
    ModalFlags flags;
    InitModalFlags(flags);
    bool drew = false;
    bool anyDirty = std::any_of(mWidgets.begin(), mWidgets.end(), [](const Widget* w) { return w->mDirty; });
    mMinDeferredOverlayPriority = INT_MAX;
    mDeferredOverlayWidgets.clear();

    Graphics g(mImage);
    mCurG = &g;
    DDImage* surfaceImage = dynamic_cast<DDImage*>(mImage);
    // Only a frame that is drawn takes the write lock, which marks the surface as written.
    bool locked = anyDirty && surfaceImage != nullptr && surfaceImage->LockSurface();
    if (anyDirty) {
        Graphics drawArea(g);
        // Widget positions include the margin but the image starts at the draw area: with a draw
        // area at x 80, a widget at x 80 lands on image column 0.
        drawArea.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
        bool is3D = mApp != nullptr && mApp->Is3DAccelerated();
        for (Widget* widget : mWidgets) {
            // Tested before the skip below, so a clean or hidden base modal widget still switches
            // the flags for the widgets above it.
            if (widget == mBaseModalWidget)
                flags.mIsOver = true;
            // A hidden dirty widget stays dirty, so it is drawn once shown.
            if (!widget->mDirty || !widget->mVisible)
                continue;
            Graphics widgetG(drawArea);
            widgetG.SetFastStretch(!is3D);
            widgetG.SetLinearBlend(is3D);
            widgetG.Translate(widget->mX, widget->mY);
            widget->DrawAll(flags, widgetG);
            drew = true;
            widget->mDirty = false;
        }
    }
    // Flushes the overlays no later widget has triggered, while the surface is still locked and
    // mCurG is still set.
    DrawDeferredOverlays(INT_MAX);
    if (locked)
        surfaceImage->UnlockSurface();
    mCurG = nullptr;
    return drew;
}

void WidgetManager::DrawWidgetsTo(Graphics& g) {
    mCurG = &g;
    ModalFlags flags;
    InitModalFlags(flags);
    for (Widget* widget : mWidgets) {
        if (!widget->mVisible)
            continue;
        Graphics widgetG(g);
        widgetG.SetFastStretch(true);
        // Unlike in DrawScreen, the margin is not subtracted, so `g` takes positions in the
        // manager's own coordinates.
        widgetG.Translate(widget->mX, widget->mY);
        widget->DrawAll(flags, widgetG);
    }
    mCurG = nullptr;
}

// Each pass draws the entries at the current minimum and finds the next one. With priorities 2 and
// 5, minimum 2 and a limit of 5, the first pass draws 2, then stops and leaves 5 as the new
// minimum for a later call.
void WidgetManager::DrawDeferredOverlays(int maxPriority) {
    if (mCurG == nullptr)
        return;
    for (;;) {
        int lowest = INT_MAX;
        for (auto& [widget, priority] : mDeferredOverlayWidgets) {
            if (widget == nullptr)
                continue;
            if (priority == mMinDeferredOverlayPriority) {
                Graphics overlayG(*mCurG);
                overlayG.Translate(-mMouseDestRect.mX, -mMouseDestRect.mY);
                Point at = widget->GetAbsPos();
                overlayG.Translate(at.mX, at.mY);
                overlayG.SetFastStretch(!mCurG->mIs3D);
                overlayG.SetLinearBlend(mCurG->mIs3D);
                Widget* drawn = widget;
                // Emptied before the call so that a nested pass skips it, and not erased because
                // the loop is still iterating over the vector.
                widget = nullptr;
                drawn->DrawOverlayPriority(overlayG, priority);
            } else {
                lowest = std::min(lowest, priority);
            }
        }
        mMinDeferredOverlayPriority = lowest;
        if (lowest == INT_MAX) {
            mDeferredOverlayWidgets.clear();
            return;
        }
        if (lowest >= maxPriority)
            return;
    }
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowModalFlagsMod) {
    mBaseModalWidget = widget;
    mBelowModalFlagsMod = belowModalFlagsMod;
    // Hover, press and focus are dropped only where the new modifier forbids them. Each member is
    // cleared before its widget is notified, so a handler does not find itself still recorded.
    if (belowModalFlagsMod.mRemoveFlags & WIDGET_FLAG_ALLOW_MOUSE) {
        if (mOverWidget != nullptr && IsBelow(mOverWidget, widget)) {
            Widget* over = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(over);
        }
        if (mLastDownWidget != nullptr && IsBelow(mLastDownWidget, widget)) {
            Widget* down = mLastDownWidget;
            mLastDownWidget = nullptr;
            DoMouseUpsOn(down, mDownButtons);
            mDownButtons = 0;
        }
    }
    if ((belowModalFlagsMod.mRemoveFlags & WIDGET_FLAG_ALLOW_FOCUS) && mFocusWidget != nullptr &&
        IsBelow(mFocusWidget, widget)) {
        Widget* focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* widget, const FlagsMod& belowModalFlagsMod) {
    // Saved first, because SetBaseModal overwrites the base and the modifier and may clear the
    // focus.
    mPreModalInfoList.push_back(ModalLayer{widget, mBaseModalWidget, mFocusWidget, mBelowModalFlagsMod});
    SetBaseModal(widget, belowModalFlagsMod);
}

void WidgetManager::AddBaseModalDefault(Widget* widget) { AddBaseModal(widget, mDefaultBelowModalFlagsMod); }

void WidgetManager::RemoveBaseModal(Widget* widget) {
    if (mPreModalInfoList.empty() || mPreModalInfoList.back().mModalWidget != widget)
        return;
    // Layers whose previous base left the tree hold none there; removal goes on down to a layer that
    // still has one.
    for (bool done = false; !done && !mPreModalInfoList.empty();) {
        ModalLayer layer = mPreModalInfoList.back();
        // If A's layer lies under B's and A has left the tree, B's layer has no previous base:
        // removing B also unwinds A's layer, which ends the loop as the last one.
        done = layer.mPrevBaseModalWidget != nullptr || mPreModalInfoList.size() == 1;
        SetBaseModal(layer.mPrevBaseModalWidget, layer.mPrevBelowModalFlagsMod);
        // A widget that already holds the focus keeps it; the saved one may be null if it has left
        // the tree.
        if (mFocusWidget == nullptr) {
            mFocusWidget = layer.mPrevFocusWidget;
            if (mFocusWidget != nullptr)
                mFocusWidget->GotFocus();
        }
        mPreModalInfoList.pop_back();
    }
}

void WidgetManager::SetPopupCommandWidget(Widget* widget) {
    mPopupCommandWidget = widget;
    AddWidget(widget);
}

void WidgetManager::RemovePopupCommandWidget() {
    if (mPopupCommandWidget == nullptr)
        return;
    Widget* popup = mPopupCommandWidget;
    // Cleared before the removal, so code run by RemoveWidget no longer sees a current popup. The
    // popup is detached, not deleted.
    mPopupCommandWidget = nullptr;
    RemoveWidget(popup);
}

// mModalWidget is left alone: RemoveBaseModal compares against it, so a widget already out of the
// tree can still close its own layer.
void WidgetManager::ForgetLeavingWidget(Widget* widget) {
    for (ModalLayer& layer : mPreModalInfoList) {
        if (layer.mPrevBaseModalWidget == widget)
            layer.mPrevBaseModalWidget = nullptr;
        if (layer.mPrevFocusWidget == widget)
            layer.mPrevFocusWidget = nullptr;
    }
    if (mDefaultTab == widget)
        mDefaultTab = nullptr;
    for (auto& entry : mDeferredOverlayWidgets) {
        if (entry.first == widget)
            entry.first = nullptr;
    }
}

void WidgetManager::ForgetModalWidget(Widget* widget) {
    for (ModalLayer& layer : mPreModalInfoList) {
        // The layer itself stays on the stack. A stale pointer could match a new widget allocated
        // at the same address.
        if (layer.mModalWidget == widget)
            layer.mModalWidget = nullptr;
    }
}

} // namespace Kavo
