#include "kavo/widgets/widget_container.h"

#include <algorithm>
#include <utility>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget.h"
#include "kavo/widgets/widget_manager.h"

namespace Kavo {

WidgetContainer::~WidgetContainer() {
    for (Widget* child : mWidgets)
        child->mParent = nullptr;
}

Rect WidgetContainer::GetRect() const { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(const WidgetContainer* other) const { return GetRect().Intersects(other->GetRect()); }

void WidgetContainer::AddWidget(Widget* widget) {
    if (HasWidget(widget))
        return;
    InsertWidgetHelper(mWidgets.end(), widget);
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager != nullptr) {
        widget->AddedToManager(mWidgetManager);
        widget->MarkCoveredAreaDirty();
        mWidgetManager->RefreshMouseOver();
    }
    MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end())
        return;
    widget->RemovedFromManagerHelper();
    widget->mParent = nullptr;
    TakeOut(it);
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
    while (!mWidgets.empty()) {
        Widget* widget = mWidgets.front();
        RemoveWidget(widget);
        if (recursive)
            widget->RemoveAllWidgets(doDelete, recursive);
        if (doDelete)
            delete widget;
    }
}

namespace {

// Depth first in draw order: 1 when a comes first, 2 when b does, 0 when neither is met.
int FirstInDrawOrder(const WidgetContainer& container, const Widget* a, const Widget* b) {
    for (const Widget* child : container.mWidgets) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        if (int first = FirstInDrawOrder(*child, a, b))
            return first;
    }
    return 0;
}

} // namespace

bool WidgetContainer::IsBelow(Widget* a, Widget* b) { return FirstInDrawOrder(*this, a, b) == 1; }

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mWidgets) {
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::TakeOut(WidgetList::iterator it) {
    if (it == mUpdateIterator) {
        ++mUpdateIterator;
        mUpdateIteratorModified = true;
    }
    mWidgets.erase(it);
}

void WidgetContainer::InsertWidgetHelper(WidgetList::iterator start, Widget* widget) {
    // Equal z-orders keep their insertion order, so a later insertion lies on top of them.
    auto it = start;
    while (it != mWidgets.end() && (*it)->mZOrder < widget->mZOrder)
        ++it;
    if (it != mWidgets.end()) {
        if (it == mWidgets.begin() || (*it)->mZOrder == widget->mZOrder) {
            mWidgets.insert(it, widget);
            return;
        }
    }
    // Backward from `it` (the end, or a child of greater z-order): after the first child whose
    // z-order is not greater, else at the front.
    while (it != mWidgets.begin()) {
        auto before = std::prev(it);
        if ((*before)->mZOrder <= widget->mZOrder)
            break;
        it = before;
    }
    mWidgets.insert(it, widget);
}

void WidgetContainer::Reinsert(Widget* widget, bool fromFront, Widget* reference, bool afterReference) {
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end())
        return;
    TakeOut(it);
    auto start = fromFront ? mWidgets.begin() : mWidgets.end();
    if (reference != nullptr) {
        start = std::find(mWidgets.begin(), mWidgets.end(), reference);
        if (afterReference && start != mWidgets.end())
            ++start;
    }
    InsertWidgetHelper(start, widget);
    widget->ZOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) { Reinsert(widget, false, nullptr, false); }

void WidgetContainer::BringToBack(Widget* widget) { Reinsert(widget, true, nullptr, false); }

void WidgetContainer::PutBehind(Widget* widget, Widget* reference) { Reinsert(widget, false, reference, false); }

void WidgetContainer::PutInfront(Widget* widget, Widget* reference) { Reinsert(widget, false, reference, true); }

Point WidgetContainer::GetAbsPos() {
    if (mParent == nullptr)
        return Point{mX, mY};
    Point parent = mParent->GetAbsPos();
    return Point{mX + parent.mX, mY + parent.mY};
}

void WidgetContainer::MarkDirty() {
    if (mParent != nullptr)
        mParent->MarkDirtyChild(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::MarkCoveredAreaDirty() {
    if (mParent != nullptr)
        mParent->MarkChildAreaDirty(static_cast<Widget*>(this));
    else
        mDirty = true;
}

// Only the top of the tree (the manager) does overlap work; inner containers pass marks upward, so
// every mark ends as a dirty top-level widget that is redrawn whole.
void WidgetContainer::MarkDirtyChild(Widget* child) {
    if (child->mDirty)
        return;
    if (mParent != nullptr || LinkForMarking(child) == mWidgets.end()) {
        MarkDirty();
        child->mDirty = true;
        return;
    }
    MarkTopLevelDirty(child);
}

// The upward walks of a marking pass over every child above each marked one; most of those are
// already dirty by then. The links let the walks step over them, and stay true for the whole
// marking: no widget turns clean, changes visibility or leaves the list while marks spread.
WidgetContainer::WidgetList::iterator WidgetContainer::LinkForMarking(const Widget* child) {
    auto at = mWidgets.end();
    Widget* previous = nullptr;
    for (auto it = mWidgets.begin(); it != mWidgets.end(); ++it) {
        if (previous != nullptr)
            previous->mNextToMark = *it;
        if (*it == child && at == mWidgets.end())
            at = it;
        previous = *it;
    }
    if (previous != nullptr)
        previous->mNextToMark = nullptr;
    return at;
}

Widget* WidgetContainer::NextToMark(Widget* widget) {
    Widget* next = widget->mNextToMark;
    while (next != nullptr && (next->mDirty || !next->mVisible))
        next = next->mNextToMark;
    for (Widget* passed = widget; passed->mNextToMark != next;)
        passed = std::exchange(passed->mNextToMark, next);
    return next;
}

void WidgetContainer::MarkTopLevelDirty(Widget* child) {
    MarkDirty();
    child->mDirty = true;
    if (child->mHasAlpha) {
        MarkChildAreaDirty(child);
        return;
    }
    // A dirty widget is skipped before the overlap test: marking it again would do nothing.
    for (Widget* above = NextToMark(child); above != nullptr; above = NextToMark(above))
        if (above->Intersects(child))
            MarkTopLevelDirty(above);
}

void WidgetContainer::MarkIfIntersecting(Widget* widget, Widget* changed) {
    if (widget->mVisible && !widget->mDirty && widget->Intersects(changed))
        MarkTopLevelDirty(widget);
}

void WidgetContainer::MarkChildAreaDirty(Widget* child) {
    MarkCoveredAreaDirty();
    child->mDirty = true;
    if (mParent != nullptr)
        return;
    auto at = LinkForMarking(child);
    if (at == mWidgets.end())
        return;
    // Down from below the child: the first opaque widget covering the whole changed area hides
    // everything below it. The child itself never counts as that cover: it is being moved, resized
    // or removed, so the area it covered must show what lies below.
    Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    int right = area.mX + area.mWidth - 1;
    int bottom = area.mY + area.mHeight - 1;
    for (auto it = std::make_reverse_iterator(at); it != mWidgets.rend(); ++it) {
        Widget* below = *it;
        if (!below->mVisible)
            continue;
        if (!below->mHasTransparencies && !below->mHasAlpha && below->Contains(area.mX, area.mY) &&
            below->Contains(right, bottom)) {
            below->MarkDirty();
            break;
        }
        MarkIfIntersecting(below, child);
    }
    for (Widget* above = NextToMark(child); above != nullptr; above = NextToMark(above))
        if (above->Intersects(child))
            MarkTopLevelDirty(above);
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
    for (Widget* child : mWidgets) {
        manager->DisableWidget(child);
        child->RemovedFromManager(manager);
        child->mWidgetManager = nullptr;
    }
    if (manager->mPopupCommandWidget == this)
        manager->mPopupCommandWidget = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCnt; }

Widget* WidgetContainer::BaseModalWidget() const {
    return mWidgetManager != nullptr ? mWidgetManager->mBaseModalWidget : nullptr;
}

namespace {

// A container's flags modifier applied to both flag sets for the length of its walk. isOver is not
// restored: once the walk has reached the base modal widget it stays set.
class ScopedFlagsMod {
public:
    ScopedFlagsMod(ModalFlags& flags, const FlagsMod& mod)
        : mFlags(flags), mOverFlags(flags.mOverFlags), mUnderFlags(flags.mUnderFlags) {
        flags.mOverFlags = mod.Apply(flags.mOverFlags);
        flags.mUnderFlags = mod.Apply(flags.mUnderFlags);
    }
    ScopedFlagsMod(const ScopedFlagsMod&) = delete;
    ScopedFlagsMod& operator=(const ScopedFlagsMod&) = delete;
    ~ScopedFlagsMod() {
        mFlags.mOverFlags = mOverFlags;
        mFlags.mUnderFlags = mUnderFlags;
    }

private:
    ModalFlags& mFlags;
    int mOverFlags;
    int mUnderFlags;
};

} // namespace

// The children are walked with the container's own position, which a removal or reorder during a
// child's update moves on itself (and says so), so that no sibling is skipped or visited twice.
template <class SelfUpdate, class ChildUpdate>
void WidgetContainer::UpdateWalk(ModalFlags& flags, SelfUpdate selfUpdate, ChildUpdate childUpdate) {
    ScopedFlagsMod scoped(flags, mWidgetFlagsMod);
    if (flags.GetFlags() & WIDGET_FLAG_MARK_DIRTY)
        MarkDirty();
    if (mWidgetManager == nullptr)
        return;
    if (flags.GetFlags() & WIDGET_FLAG_UPDATE)
        selfUpdate();
    Widget* baseModal = BaseModalWidget();
    mUpdateIterator = mWidgets.begin();
    while (mUpdateIterator != mWidgets.end()) {
        mUpdateIteratorModified = false;
        Widget* child = *mUpdateIterator;
        if (child == baseModal)
            flags.mIsOver = true;
        childUpdate(child);
        if (!mUpdateIteratorModified)
            ++mUpdateIterator;
    }
    mUpdateIteratorModified = true;
}

void WidgetContainer::UpdateAll(ModalFlags& flags) {
    // At most one update per manager update, even when the widget was reordered during the walk.
    auto selfUpdate = [this] {
        if (mLastWMUpdateCount != mWidgetManager->mUpdateCnt) {
            mLastWMUpdateCount = mWidgetManager->mUpdateCnt;
            Update();
        }
    };
    UpdateWalk(flags, selfUpdate, [&flags](Widget* child) { child->UpdateAll(flags); });
}

void WidgetContainer::UpdateFAll(ModalFlags& flags, float fraction) {
    UpdateWalk(
        flags, [this, fraction] { UpdateF(fraction); },
        [&flags, fraction](Widget* child) { child->UpdateFAll(flags, fraction); });
}

void WidgetContainer::DrawAll(ModalFlags& flags, Graphics& g) {
    if (mWidgetManager != nullptr && mWidgetManager->mMinDeferredOverlayPriority < mPriority)
        mWidgetManager->DrawDeferredOverlays(mPriority);
    ScopedFlagsMod scoped(flags, mWidgetFlagsMod);
    if (mClip && (flags.GetFlags() & WIDGET_FLAG_CLIP))
        g.ClipRect(0, 0, mWidth, mHeight);
    if (mWidgets.empty()) {
        if (flags.GetFlags() & WIDGET_FLAG_DRAW)
            Draw(g);
    } else {
        if (flags.GetFlags() & WIDGET_FLAG_DRAW) {
            // The container's own drawing cannot change its children's colour, font or mode. A saved
            // copy rather than the context's state stack, which would allocate in every fresh copy.
            GraphicsState state = g;
            Draw(g);
            g.CopyState(state);
        }
        Widget* baseModal = BaseModalWidget();
        for (Widget* child : mWidgets) {
            if (!child->mVisible)
                continue;
            if (child == baseModal)
                flags.mIsOver = true;
            Graphics childG(g);
            childG.Translate(child->mX, child->mY);
            child->DrawAll(flags, childG);
            child->mDirty = false;
        }
    }
}

void WidgetContainer::NotifyAll() {
    Notify();
    for (Widget* child : mWidgets)
        child->NotifyAll();
}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int flags, bool* found, int* widgetX, int* widgetY) {
    flags = mWidgetFlagsMod.Apply(flags);
    Widget* baseModal = BaseModalWidget();
    bool belowModal = false;
    for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        int childFlags = child->mWidgetFlagsMod.Apply(flags);
        if (belowModal)
            childFlags = mWidgetManager->mBelowModalFlagsMod.Apply(childFlags);
        if (child == baseModal)
            belowModal = true;
        if (!(childFlags & WIDGET_FLAG_ALLOW_MOUSE) || !child->mVisible)
            continue;
        int localX = x - child->mX;
        int localY = y - child->mY;
        if (Widget* inner = child->GetWidgetAtHelper(localX, localY, childFlags, found, widgetX, widgetY))
            return inner;
        if (!child->mMouseVisible)
            continue;
        Rect hit = child->GetInsetRect();
        if (x < hit.mX || y < hit.mY || x >= hit.mX + hit.mWidth || y >= hit.mY + hit.mHeight)
            continue;
        if (found != nullptr)
            *found = true;
        if (child->AcceptsPoint(localX, localY)) {
            if (widgetX != nullptr)
                *widgetX = localX;
            if (widgetY != nullptr)
                *widgetY = localY;
            return child;
        }
    }
    if (found != nullptr)
        *found = false;
    return nullptr;
}

} // namespace Kavo
