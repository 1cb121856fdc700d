#pragma once

#include "kavo/widgets/button_listener.h"
#include "kavo/widgets/widget.h"

namespace Kavo {

class ScrollbuttonWidget;
class ScrollListener;

// A scroll bar for a value between 0 and maximum - page size: two arrow buttons (its children), a
// proportional thumb, paging by presses on the track and auto-repeat. Updates run every 10 ms.
class ScrollbarWidget : public Widget, public ButtonListener {
public:
    // Updates until a held press repeats, and the counter value a repeat returns to.
    static constexpr int REPEAT_DELAY = 25;
    static constexpr int PAGE_REPEAT_RESET = 20;
    static constexpr int ARROW_REPEAT_RESET = 24;
    static constexpr int MIN_THUMB_SIZE = 8;

    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void SetHideWhenNotNeeded(bool hide);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    // Clamped; reported (a value that needed clamping twice).
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    // Places the bar and its two buttons.
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool IsAtEnd();
    virtual void ScrollToEnd();
    virtual void DrawThumb(Graphics& g, int x, int y, int width, int height);
    virtual int GetTrackSize();
    virtual int GetThumbSize();
    virtual int GetThumbPosition();
    virtual void ClampValue();
    virtual void SetThumbPosition(int position);
    // -1 before the thumb, 1 after it, 0 on it.
    virtual int ThumbCompare(int x, int y);

    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseDrag(int x, int y) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void Update() override;

    using ButtonListener::ButtonPress;
    void ButtonPress(int id) override;
    void ButtonDownTick(int id) override;

    ScrollbuttonWidget* mUpButton;
    ScrollbuttonWidget* mDownButton;
    bool mInvisIfNoScroll = false;
    int mId;
    double mValue = 0;
    double mMaxValue = 0;
    double mPageSize = 0;
    bool mHorizontal = false;
    bool mPressedOnThumb = false;
    int mMouseDownThumbPos = 0;
    int mMouseDownX = 0;
    int mMouseDownY = 0;
    int mUpdateMode = 0;
    int mUpdateAcc = 0;
    int mButtonAcc = 0;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    ScrollListener* mScrollListener;

private:
    // One arrow step for the button id.
    void ArrowStep(int id);
};

} // namespace Kavo
