#pragma once

#include <list>

#include "kavo/graphics/draw_types.h"
#include "kavo/graphics/rect.h"
#include "kavo/widgets/flags_mod.h"

namespace Kavo {

class Graphics;
class Widget;
class WidgetManager;

// A node of the widget tree: a rectangle in its parent's coordinates with a z-ordered list of child
// widgets, and the walks that update, draw, hit-test and mark the tree dirty. Containers never own
// their children.
class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Deletes no child; the children forget this parent so that none of them names it afterwards.
    virtual ~WidgetContainer();

    virtual Rect GetRect() const;
    // The two rectangles overlap; touching edges do not.
    virtual bool Intersects(const WidgetContainer* other) const;
    // Nothing when the widget is already a child.
    virtual void AddWidget(Widget* widget);
    // Nothing when the widget is not a child; the widget's subtree leaves the manager.
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    // Filled by the manager: drops its hover, capture, focus and base-modal references.
    virtual void DisableWidget(Widget* widget) { (void)widget; }
    virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
    // Filled by the manager.
    virtual void SetFocus(Widget* widget) { (void)widget; }
    // Which of the two comes first in draw order (each child before its own children); false when
    // neither is in this subtree.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInfront(Widget* widget, Widget* reference);
    virtual Point GetAbsPos();
    virtual void MarkDirtyChild(Widget* child);
    virtual void MarkDirty();
    // Marks the child and what it covers, so that what lies below it may show.
    virtual void MarkChildAreaDirty(Widget* child);
    virtual void MarkCoveredAreaDirty();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    // Counts updates; overriders call it first.
    virtual void Update();
    virtual void UpdateAll(ModalFlags& flags);
    virtual void UpdateF(float fraction) { (void)fraction; }
    virtual void UpdateFAll(ModalFlags& flags, float fraction);
    virtual void Draw(Graphics& g) { (void)g; }
    // `g` is already translated to this container's position.
    virtual void DrawAll(ModalFlags& flags, Graphics& g);
    virtual void NotifyAll();
    // Called when the system colours or the display mode change.
    virtual void Notify() {}

    // Inserts the widget by z-order, searching from `start` (see the z-order rules in the .cpp).
    void InsertWidgetHelper(WidgetList::iterator start, Widget* widget);
    // The deepest widget at (x, y) (this container's coordinates) that the flags allow, with the
    // point in its coordinates; `found` and the out-coordinates may be null.
    Widget* GetWidgetAtHelper(int x, int y, int flags, bool* found, int* widgetX, int* widgetY);

    WidgetList mWidgets;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateIteratorModified = false;
    WidgetList::iterator mUpdateIterator = mWidgets.end();
    int mLastWMUpdateCount = 0;
    int mUpdateCnt = 0;
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsMod mWidgetFlagsMod;
    int mPriority = 0;
    int mZOrder = 0;
    // Kept by the top of the tree while it marks its children: the next child in z-order that may
    // still need a mark. The children in between are dirty or hidden.
    Widget* mNextToMark = nullptr;

protected:
    // Takes the child out of the list, moving the update walk on when it stood at it.
    void TakeOut(WidgetList::iterator it);

private:
    // A (z-order) reinsertion of a child; nothing when it is not one.
    void Reinsert(Widget* widget, bool fromFront, Widget* reference, bool afterReference);
    // Links the children in z-order through mNextToMark for a marking walk at the top of the tree;
    // the child's position among them, or the end.
    WidgetList::iterator LinkForMarking(const Widget* child);
    // The first child above `widget` that is visible and not dirty, or null; the links passed over
    // are shortened to it.
    static Widget* NextToMark(Widget* widget);
    // MarkDirtyChild at the top of the tree for a linked child.
    void MarkTopLevelDirty(Widget* child);
    // Dirty marking (at the top) of a visible widget that overlaps the changed one.
    void MarkIfIntersecting(Widget* widget, Widget* changed);
    // The update walk shared by UpdateAll and UpdateFAll.
    template <class SelfUpdate, class ChildUpdate>
    void UpdateWalk(ModalFlags& flags, SelfUpdate selfUpdate, ChildUpdate childUpdate);
    // The manager's base modal widget, or none.
    Widget* BaseModalWidget() const;
};

} // namespace Kavo
