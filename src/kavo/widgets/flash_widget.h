#pragma once
// A widget that hosts a Flash movie. No Flash player exists on this system: the widget runs over
// a null control, so every call to the control is skipped, the movie never plays and nothing is
// drawn; its states, pauses, input rules, cursor handling and listener calls are all there.
#include <string>
#include <vector>

#include "kavo/graphics/color.h"
#include "kavo/graphics/rect.h"
#include "kavo/widgets/widget.h"

namespace Kavo {

class FlashListener;
class FlashWidget;
class MemoryImage;

// The in-place site the control would call: its redraw requests.
class ControlSite {
public:
    explicit ControlSite(FlashWidget& widget) : mWidget(widget) {}
    // A rectangle (left, top, right, bottom) to redraw, or the whole widget without one.
    void InvalidateRect(const Rect* ltrb);
    void InvalidateRgn();

private:
    FlashWidget& mWidget;
};

// The receiver of the control's events.
class FlashSink {
public:
    static constexpr int S_OK = 0;
    static constexpr int DISP_E_MEMBERNOTFOUND = static_cast<int>(0x80020003u);
    static constexpr int DISPID_FSCOMMAND = 150;

    // One event argument: strings are what a command takes.
    struct Argument {
        bool mIsString = false;
        std::string mText;
    };

    explicit FlashSink(FlashWidget& widget) : mWidget(widget) {}
    int Invoke(int dispatchId, const std::vector<Argument>& arguments);

private:
    FlashWidget& mWidget;
};

class FlashWidget : public Widget {
public:
    FlashWidget(int id, FlashListener* listener);

    bool StartAnimation(const std::string& fileName);
    void Pause();
    void Unpause();

    void Update() override;
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void Notify() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseUpButton(int x, int y, int button, int count) override;
    void MouseDrag(int x, int y) override;

    ControlSite& GetSite() { return mSite; }
    FlashSink& GetSink() { return mSink; }

    // 0 not playing, 1 playing, 2 finished.
    int mState = 0;
    int mId;
    FlashListener* mListener;
    int mPauseCount = 0;
    bool mPausedForFocus = false;
    Rect mInvalidRect;
    bool mNeedsRender = true;
    bool mControlCursor = false;
    bool mPauseWhenUnfocused = true;
    // Settings the owner writes: drawn under the movie, were there one.
    MemoryImage* mBackgroundImage = nullptr;
    Rect mBackgroundSrcRect;
    Color mBackgroundColor{0, 0, 0, 0};

private:
    // A mouse message to the control at a widget position; the control is null, so only the cursor
    // follows.
    void ForwardMouse(int x, int y);
    void UpdateCursor();

    ControlSite mSite{*this};
    FlashSink mSink{*this};
};

} // namespace Kavo
