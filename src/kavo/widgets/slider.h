#pragma once

#include "kavo/widgets/widget.h"

namespace Kavo {

class Image;
class SliderListener;

// A track with a draggable thumb for a value between 0 and 1. The track image holds three equal
// cells (start cap, middle, end cap), side by side for a horizontal slider, stacked for a vertical one.
class Slider : public Widget {
public:
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

    // Clamped to 0..1; not reported.
    virtual void SetValue(double value);

    void Draw(Graphics& g) override;
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUpXY(int x, int y) override;
    void MouseLeave() override;

    SliderListener* mListener;
    double mVal = 0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    int mRelX = 0;
    int mRelY = 0;
    bool mHorizontal = true;

private:
    // The thumb's offset along the axis for the current value.
    int ThumbOffset() const;
    bool OnThumb(int x, int y) const;
};

} // namespace Kavo
