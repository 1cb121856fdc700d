/*
 * Keeps a value between 0 and mMaxValue - mPageSize and turns arrow steps, track presses and thumb
 * drags into changes of it. Input that changes the value goes through SetValue, which clamps it,
 * tells the listener and marks the bar dirty. The thumb's size and place are not stored but worked
 * out from the value and the limits, for drawing as well as for hit tests. A press on the track
 * starts paging, which Update repeats until the release or until the thumb reaches the pointer.
 */
#include "kavo/widgets/scrollbar_widget.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/scroll_listener.h"
#include "kavo/widgets/scrollbutton_widget.h"

namespace Kavo {
namespace {

// ArrowStep picks the direction from these ids, and ScrollbuttonWidget::Draw also tests for id 0
// to point the arrow up or left, so the values cannot be changed here alone.
constexpr int UP_BUTTON_ID = 0;
constexpr int DOWN_BUTTON_ID = 1;
// Paging modes.
constexpr int PAGING_NONE = 0;
constexpr int PAGING_UP = 1;
constexpr int PAGING_DOWN = 2;

const Color TRACK_COLOR(232, 232, 232);
const Color TRACK_PAGING_COLOR(48, 48, 48);

} // namespace

ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener)
    : mUpButton(new ScrollbuttonWidget(UP_BUTTON_ID, this, 0)),
      mDownButton(new ScrollbuttonWidget(DOWN_BUTTON_ID, this, 0)),
      mId(id),
      mScrollListener(listener) {
    // With maximum and page size both 0 there is nothing to scroll; ClampValue enables the bar and
    // its buttons once the maximum exceeds the page.
    SetDisabled(true);
    mUpButton->SetDisabled(true);
    mDownButton->SetDisabled(true);
    AddWidget(mUpButton);
    AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget() { RemoveAllWidgets(true); }

// Hides the bar at once, even if it can scroll; the next ClampValue, run by setting a limit or the
// value, shows it again when needed.
void ScrollbarWidget::SetHideWhenNotNeeded(bool hide) {
    mInvisIfNoScroll = hide;
    if (hide) {
        SetVisible(false);
        mDownButton->SetVisible(false);
        mUpButton->SetVisible(false);
    }
}

void ScrollbarWidget::SetMaxValue(double maxValue) {
    mMaxValue = maxValue;
    // A smaller maximum can strand the value: at value 50, page 10, a new maximum of 40 pulls it
    // back to 30 and reports that.
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize) {
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetValue(double value) {
    mValue = value;
    ClampValue();
    if (mScrollListener != nullptr)
        mScrollListener->ScrollValueChanged(mId, mValue);
    MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal) {
    mHorizontal = horizontal;
    mUpButton->mHorizontal = horizontal;
    mDownButton->mHorizontal = horizontal;
}

// The buttons are squares as wide as the bar is thick: a vertical bar of 16 by 200 gets them at y
// 0 and 184. Set the orientation first, since it decides the layout.
void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

// Less than a full step from the end counts as the end, as does exactly one: with maximum 100 and
// page 20, 79 qualifies and 78 does not. A bar with nothing to scroll is at its end too.
bool ScrollbarWidget::IsAtEnd() { return mMaxValue - mPageSize - mValue <= 1; }

void ScrollbarWidget::ScrollToEnd() {
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

// The buttons are square, so their width serves for both orientations.
int ScrollbarWidget::GetTrackSize() { return (mHorizontal ? mWidth : mHeight) - 2 * mUpButton->mWidth; }

int ScrollbarWidget::GetThumbSize() {
    if (mMaxValue < mPageSize)
        return 0;
    // Reached with a maximum of 0 only if the page size is not positive; it keeps the division
    // below from dividing by zero.
    if (mMaxValue == 0)
        return MIN_THUMB_SIZE;
    // A track of 168 with page 20 of 100 gives 33.6, rounded to 34.
    return std::max(MIN_THUMB_SIZE, static_cast<int>(GetTrackSize() * mPageSize / mMaxValue + 0.5));
}

int ScrollbarWidget::GetThumbPosition() {
    if (mMaxValue <= mPageSize)
        return mUpButton->mWidth;
    // With track 168, thumb 34 and 16 pixel buttons, value 40 of at most 80 lies at 16 + 134 * 40
    // / 80 = 83. Equal limits returned above, so the divisor is positive.
    return mUpButton->mWidth +
           static_cast<int>((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5);
}

int ScrollbarWidget::ThumbCompare(int x, int y) {
    const int p = mHorizontal ? x : y;
    const int thumbPosition = GetThumbPosition();
    if (p < thumbPosition)
        return -1;
    if (p >= thumbPosition + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::SetThumbPosition(int position) {
    // A thumb as long as its track has no room to move: the value stays.
    const int room = GetTrackSize() - GetThumbSize();
    if (room <= 0)
        return;
    // Inverts GetThumbPosition: 83 gives (83 - 16) * 80 / 134 = 40. Positions beyond the track are
    // left to the clamp in SetValue.
    SetValue(static_cast<double>(position - mUpButton->mWidth) * (mMaxValue - mPageSize) / room);
}

void ScrollbarWidget::ClampValue() {
    const double old = mValue;
    // The lower bound is applied last, so a page larger than the maximum gives 0 and not a
    // negative value.
    mValue = std::max(std::min(mValue, mMaxValue - mPageSize), 0.0);
    const bool canScroll = mMaxValue > mPageSize;
    SetDisabled(!canScroll);
    mUpButton->SetDisabled(!canScroll);
    mDownButton->SetDisabled(!canScroll);
    if (mInvisIfNoScroll) {
        SetVisible(canScroll);
        mDownButton->SetVisible(canScroll);
        mUpButton->SetVisible(canScroll);
    }
    // Silent unless clamping moved the value, so changing a limit does not by itself reach the
    // listener.
    if (mValue != old && mScrollListener != nullptr)
        mScrollListener->ScrollValueChanged(mId, mValue);
}

void ScrollbarWidget::Draw(Graphics& g) {
    const int size = GetThumbSize();
    const int position = GetThumbPosition();
    g.SetColor(mUpdateMode == PAGING_UP ? TRACK_PAGING_COLOR : TRACK_COLOR);
    if (mHorizontal)
        g.FillRect(0, 0, position, mHeight);
    else
        g.FillRect(0, 0, mWidth, position);
    if (size > 0) {
        if (mHorizontal)
            DrawThumb(g, position, 0, size, mHeight);
        else
            DrawThumb(g, 0, position, mWidth, size);
    }
    g.SetColor(mUpdateMode == PAGING_DOWN ? TRACK_PAGING_COLOR : TRACK_COLOR);
    if (mHorizontal)
        g.FillRect(position + size, 0, mWidth - position - size, mHeight);
    else
        g.FillRect(0, position + size, mWidth, mHeight - position - size);
}

// The edges overlap at the corners, so the order of the fills decides which shade shows there.
void ScrollbarWidget::DrawThumb(Graphics& g, int x, int y, int width, int height) {
    g.SetColor(Color(212, 212, 212));
    g.FillRect(x, y, width, height);
    g.SetColor(Color(255, 255, 255));
    g.FillRect(x + 1, y + 1, width - 2, 1);
    g.FillRect(x + 1, y + 1, 1, height - 2);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(x, y + height - 1, width, 1);
    g.FillRect(x + width - 1, y, 1, height);
    g.SetColor(Color(132, 132, 132));
    g.FillRect(x + 1, y + height - 2, width - 2, 1);
    g.FillRect(x + width - 2, y + 1, 1, height - 2);
}

void ScrollbarWidget::MouseDownButton(int x, int y, int button, int count) {
    (void)button;
    (void)count;
    if (mDisabled)
        return;
    switch (ThumbCompare(x, y)) {
    case -1:
        SetValue(mValue - mPageSize);
        mUpdateMode = PAGING_UP;
        // The first page is turned at once; a zero counter makes the first repeat wait the full
        // delay.
        mUpdateAcc = 0;
        break;
    case 1:
        SetValue(mValue + mPageSize);
        mUpdateMode = PAGING_DOWN;
        mUpdateAcc = 0;
        break;
    default:
        mPressedOnThumb = true;
        // Drags are measured from the thumb's place at the press, so the thumb does not jump to
        // the pointer and rounding does not add up.
        mMouseDownThumbPos = GetThumbPosition();
        mMouseDownX = x;
        mMouseDownY = y;
        break;
    }
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseDrag(int x, int y) {
    if (mPressedOnThumb)
        SetThumbPosition(mMouseDownThumbPos + (mHorizontal ? x - mMouseDownX : y - mMouseDownY));
    mLastMouseX = x;
    mLastMouseY = y;
}

void ScrollbarWidget::MouseUpButton(int x, int y, int button, int count) {
    (void)x;
    (void)y;
    (void)button;
    (void)count;
    mUpdateMode = PAGING_NONE;
    mPressedOnThumb = false;
    MarkDirty();
}

void ScrollbarWidget::Update() {
    Widget::Update();
    if (mUpdateMode == PAGING_NONE)
        return;
    const int pointerSide = mUpdateMode == PAGING_UP ? -1 : 1;
    // Paging ends once the thumb reaches the pointer or the pointer leaves that side; otherwise
    // the thumb would run past it.
    if (ThumbCompare(mLastMouseX, mLastMouseY) != pointerSide) {
        mUpdateMode = PAGING_NONE;
        MarkDirty();
        return;
    }
    if (++mUpdateAcc >= REPEAT_DELAY) {
        SetValue(mUpdateMode == PAGING_UP ? mValue - mPageSize : mValue + mPageSize);
        // Going back to 20 rather than 0 makes later pages follow every 5 updates, after a first
        // wait of 25.
        mUpdateAcc = PAGE_REPEAT_RESET;
    }
}

void ScrollbarWidget::ArrowStep(int id) {
    if (id == UP_BUTTON_ID)
        SetValue(mValue - 1);
    else if (id == DOWN_BUTTON_ID)
        SetValue(mValue + 1);
}

void ScrollbarWidget::ButtonPress(int id) {
    mButtonAcc = 0;
    ArrowStep(id);
}

void ScrollbarWidget::ButtonDownTick(int id) {
    if (++mButtonAcc >= REPEAT_DELAY) {
        ArrowStep(id);
        // From 24 the next tick reaches the delay again, so after the first wait the value steps
        // on each tick.
        mButtonAcc = ARROW_REPEAT_RESET;
    }
}

} // namespace Kavo
