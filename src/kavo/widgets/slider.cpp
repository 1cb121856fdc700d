/*
 * Shows a value from 0 to 1 as a thumb on a track and lets the mouse change it. Drawing and hit
 * tests both take the thumb's place from ThumbOffset, so they agree. A press on the thumb starts a
 * drag that reports each change, while a press on the track sets the value silently and is
 * reported by the release.
 */
#include "kavo/widgets/slider.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/widgets/slider_listener.h"

namespace Kavo {
namespace {

constexpr int SLIDER_CURSOR_ARROW = 0;
constexpr int SLIDER_CURSOR_DRAGGING = 2;

} // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
    mVal = std::clamp(value, 0.0, 1.0);
    MarkCoveredAreaDirty();
}

int Slider::ThumbOffset() const {
    if (mHorizontal)
        return static_cast<int>((mWidth - mThumbImage->GetWidth()) * mVal);
    return static_cast<int>((mHeight - mThumbImage->GetHeight()) * mVal);
}

// Only the position along the axis counts; a point beside the thumb across the axis is still on
// it.
bool Slider::OnThumb(int x, int y) const {
    const int offset = ThumbOffset();
    if (mHorizontal)
        return x >= offset && x < offset + mThumbImage->GetWidth();
    return y >= offset && y < offset + mThumbImage->GetHeight();
}

// The track image may be null; the thumb image must be set.
void Slider::Draw(Graphics& g) {
    if (mTrackImage != nullptr) {
        const int cw = mHorizontal ? mTrackImage->GetWidth() / 3 : mTrackImage->GetWidth();
        const int ch = mHorizontal ? mTrackImage->GetHeight() : mTrackImage->GetHeight() / 3;
        if (mHorizontal) {
            const int ty = (mHeight - ch) / 2;
            g.DrawImagePart(mTrackImage, 0, ty, Rect(0, 0, cw, ch));
            Graphics middle(g);
            middle.ClipRect(cw, ty, mWidth - 2 * cw, ch);
            // The middle cell is repeated and the clip cuts the last copy: at width 100 with cells
            // of 30, copies at 30 and 60 fill the gap from 30 to 70. An image under 3 pixels wide
            // has empty cells, hence the test before dividing.
            const int repeats = cw > 0 ? (mWidth - cw - 1) / cw : 0;
            for (int i = 1; i <= repeats; ++i)
                middle.DrawImagePart(mTrackImage, i * cw, ty, Rect(cw, 0, cw, ch));
            g.DrawImagePart(mTrackImage, mWidth - cw, ty, Rect(2 * cw, 0, cw, ch));
        } else {
            g.DrawImagePart(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
            Graphics middle(g);
            middle.ClipRect(0, ch, cw, mHeight - 2 * ch);
            const int repeats = ch > 0 ? (mHeight - ch - 1) / ch : 0;
            for (int i = 1; i <= repeats; ++i)
                middle.DrawImagePart(mTrackImage, 0, i * ch, Rect(0, ch, cw, ch));
            g.DrawImagePart(mTrackImage, 0, mHeight - ch, Rect(0, 2 * ch, cw, ch));
        }
    }
    if (mHorizontal)
        g.DrawImage(mThumbImage, ThumbOffset(), (mHeight - mThumbImage->GetHeight()) / 2);
    else
        g.DrawImage(mThumbImage, (mWidth - mThumbImage->GetWidth()) / 2, ThumbOffset());
}

void Slider::MouseDownButton(int x, int y, int button, int count) {
    (void)button;
    (void)count;
    if (OnThumb(x, y)) {
        SetAppCursor(SLIDER_CURSOR_DRAGGING);
        mDragging = true;
        // Remembers where the thumb was grabbed so that it does not jump on the first drag;
        // MouseDrag uses just the one of the two that lies along the axis.
        mRelX = x - ThumbOffset();
        mRelY = y - ThumbOffset();
    } else if (mHorizontal && mWidth > 0) {
        // Does not start a drag, so moving on with the button held leaves the value alone.
        SetValue(static_cast<double>(x) / mWidth);
    } else if (!mHorizontal && mHeight > 0) {
        SetValue(static_cast<double>(y) / mHeight);
    }
}

void Slider::MouseMove(int x, int y) { SetAppCursor(OnThumb(x, y) ? SLIDER_CURSOR_DRAGGING : SLIDER_CURSOR_ARROW); }

void Slider::MouseDrag(int x, int y) {
    if (!mDragging)
        return;
    // A track no longer than the thumb leaves no room to move: the value stays.
    const int room = mHorizontal ? mWidth - mThumbImage->GetWidth() : mHeight - mThumbImage->GetHeight();
    if (room <= 0)
        return;
    const int along = mHorizontal ? x - mRelX : y - mRelY;
    // With 180 pixels of room and a grab 5 pixels into the thumb, a pointer at 95 gives 90 / 180 =
    // 0.5.
    const double value = std::clamp(static_cast<double>(along) / room, 0.0, 1.0);
    // Keeps the listener from hearing the same value again, as when the pointer moves on past an
    // end.
    if (value == mVal)
        return;
    mVal = value;
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mVal);
    MarkCoveredAreaDirty();
}

void Slider::MouseUpXY(int x, int y) {
    (void)x;
    (void)y;
    mDragging = false;
    SetAppCursor(SLIDER_CURSOR_ARROW);
    // Reports even an unchanged value, so the listener can take this as the final one.
    if (mListener != nullptr)
        mListener->SliderValueChanged(mId, mVal);
}

void Slider::MouseLeave() {
    // A drag goes on outside the widget, so its cursor stays until the release.
    if (!mDragging)
        SetAppCursor(SLIDER_CURSOR_ARROW);
}

} // namespace Kavo
