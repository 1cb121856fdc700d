#pragma once

namespace Kavo {

// Widget flag bits: what the tree walks do for a container and its subtree.
enum WidgetFlags {
    WIDGET_FLAG_UPDATE = 1,       // the container's update is called
    WIDGET_FLAG_MARK_DIRTY = 2,   // the container marks itself dirty on every update
    WIDGET_FLAG_DRAW = 4,         // the container draws itself
    WIDGET_FLAG_CLIP = 8,         // drawing is clipped to the container's rectangle
    WIDGET_FLAG_ALLOW_MOUSE = 16, // the hit test may return the widget
    WIDGET_FLAG_ALLOW_FOCUS = 32, // the widget may keep the focus when a modal layer starts
};

// A change of a flag set: bits to add, then bits to remove.
struct FlagsMod {
    int mAddFlags = 0;
    int mRemoveFlags = 0;

    int Apply(int flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
};

// The flags that travel down the tree during update and draw: the over flags are in force once the
// walk has reached the base modal widget, the under flags below it.
struct ModalFlags {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;

    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

} // namespace Kavo
