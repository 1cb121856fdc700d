#pragma once

#include <array>

#include "kavo/graphics/rect.h"

namespace Kavo {

class Image;
class KavoAppBase;

// The root of the widget tree: the application's loop updates and draws through it, the window gives
// it focus changes and mouse positions. So far the root holds no widgets: updates and draws walk an
// empty tree.
class WidgetManager {
public:
    explicit WidgetManager(KavoAppBase* app);
    WidgetManager(const WidgetManager&) = delete;
    WidgetManager& operator=(const WidgetManager&) = delete;
    virtual ~WidgetManager();

    // Sizes the root to dest grown by its offset on both sides and keeps both rectangles for
    // RemapMouse: dest is the draw area, source the rectangle window positions are measured in.
    void SetScreenRects(const Rect& dest, const Rect& source);
    // A window position to draw-area coordinates (integer arithmetic, product before division).
    void RemapMouse(int& x, int& y) const;

    // One fixed update and one smooth update; both answer the root's dirty flag.
    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    // Draws the dirty top-level widgets into the screen image; true when something was drawn.
    bool DrawScreen();
    // Everything is redrawn on the next DrawScreen.
    void MarkAllDirty();

    // The application's window gained or lost the focus; losing it releases every held key.
    void GotFocus();
    void LostFocus();
    // Releases the buttons the pressed widget still expects (after focus loss or a system box).
    void DoMouseUps();

    // Key codes 0..254 are recorded as held or released.
    bool KeyDown(int key);
    bool KeyUp(int key);

    KavoAppBase* mApp;
    // The draw target, replaced by the application whenever the display makes a new one.
    Image* mImage = nullptr;
    bool mHasFocus = true;
    bool mDirty = false;
    int mUpdateCnt = 0;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    Rect mMouseDestRect;
    Rect mMouseSourceRect;
    int mDownButtons = 0;
    int mActualDownButtons = 0;
    // Held keys by virtual key code.
    std::array<bool, 255> mKeyDown{};
};

} // namespace Kavo
