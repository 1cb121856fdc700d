#pragma once

#include <array>
#include <climits>
#include <utility>
#include <vector>

#include "kavo/graphics/rect.h"
#include "kavo/widgets/flags_mod.h"
#include "kavo/widgets/modal_layer.h"
#include "kavo/widgets/widget_container.h"

namespace Kavo {

class Graphics;
class Image;
class KavoAppBase;
class Widget;

// The root of the widget tree: its children are the top-level widgets in z-order. It dispatches the
// replayed input (hover, capture, focus), keeps the modal layers, runs the once-per-update walk and
// draws the dirty top-level widgets into the screen image. It owns none of the widgets; every
// pointer it keeps to one is dropped when that widget is disabled or leaves the tree.
class WidgetManager : public WidgetContainer {
public:
    // Mouse button bits.
    static constexpr int BUTTON_LEFT = 1;
    static constexpr int BUTTON_RIGHT = 2;
    static constexpr int BUTTON_MIDDLE = 4;
    static constexpr int KEY_COUNT = 255;

    // `app` may be null (the cursor then stays as it is and drawing is never 3D).
    explicit WidgetManager(KavoAppBase* app);
    // Deletes no widget; the widgets still attached forget it.
    ~WidgetManager() override;

    // `dest` is the draw area inside the window, `source` the rectangle mouse positions come in.
    void SetScreenRects(const Rect& dest, const Rect& source);
    // Maps a window mouse position into the draw area.
    void RemapMouse(int& x, int& y) const;

    // One fixed update; whether a top-level widget was ever marked dirty.
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    // Draws the dirty top-level widgets into the screen image; whether anything was drawn.
    bool DrawScreen();
    // Draws every visible top-level widget into `g` (screen captures); no dirty flag changes.
    void DrawWidgetsTo(Graphics& g);
    void DrawDeferredOverlays(int maxPriority);

    // Input entry points, in draw-area coordinates. A click count names the button: 1 left,
    // 2 left double, -1 right, -2 right double, 3 middle.
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp(int x, int y, int clickCount);
    bool MouseDrag(int x, int y);
    bool MouseExit(int x, int y);
    // Signed steps, to the focus widget.
    bool MouseWheel(int delta);
    bool KeyChar(wchar_t character);
    bool KeyDown(int keyCode);
    bool KeyUp(int keyCode);
    // The application's focus.
    void GotFocus();
    // Releases every held key to the focus widget first.
    void LostFocus();

    void SetFocus(Widget* widget) override;
    void DisableWidget(Widget* widget) override;

    Widget* GetAnyWidgetAt(int x, int y, int* widgetX, int* widgetY);
    // None when the widget found is disabled.
    Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);
    int GetWidgetFlags() const;
    void InitModalFlags(ModalFlags& flags) const;
    bool IsLeftButtonDown() const { return (mActualDownButtons & BUTTON_LEFT) != 0; }

    void DoMouseUps();
    void DoMouseUpsOn(Widget* widget, int buttons);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void MousePosition(int x, int y);
    // Settles hover after widgets moved, appeared, vanished or were enabled.
    void RefreshMouseOver();

    void SetBaseModal(Widget* widget, const FlagsMod& belowModalFlagsMod);
    void AddBaseModal(Widget* widget, const FlagsMod& belowModalFlagsMod);
    // No mouse and no focus below the widget.
    void AddBaseModalDefault(Widget* widget);
    // Only when the newest layer is the widget's: back to the previous base.
    void RemoveBaseModal(Widget* widget);

    // A transient top-level widget that a press outside it removes.
    void SetPopupCommandWidget(Widget* widget);
    void RemovePopupCommandWidget();

    // A widget leaving the tree: the modal layers, the default-tab widget and the deferred
    // overlays stop naming it.
    void ForgetLeavingWidget(Widget* widget);
    // A widget being deleted: no modal layer keeps it as its widget.
    void ForgetModalWidget(Widget* widget);

    Widget* mDefaultTab = nullptr;
    Graphics* mCurG = nullptr;
    KavoAppBase* mApp = nullptr;
    Image* mImage = nullptr;
    Widget* mPopupCommandWidget = nullptr;
    // Overlays waiting to be drawn in priority order; nothing in the framework adds any yet.
    std::vector<std::pair<Widget*, int>> mDeferredOverlayWidgets;
    int mMinDeferredOverlayPriority = INT_MAX;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mLostFocusFlagsMod;
    FlagsMod mBelowModalFlagsMod;
    FlagsMod mDefaultBelowModalFlagsMod{0, WIDGET_FLAG_ALLOW_MOUSE | WIDGET_FLAG_ALLOW_FOCUS};
    std::vector<ModalLayer> mPreModalInfoList;
    Rect mMouseDestRect;
    Rect mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mDownButtons = 0;
    int mActualDownButtons = 0;
    std::array<bool, KEY_COUNT> mKeyDown{};
    int mWidgetFlags =
        WIDGET_FLAG_UPDATE | WIDGET_FLAG_DRAW | WIDGET_FLAG_CLIP | WIDGET_FLAG_ALLOW_MOUSE | WIDGET_FLAG_ALLOW_FOCUS;
};

} // namespace Kavo
