/*
 * Binds a scroll bar's size and thumb length to properties and works out where its thumb stands.
 */
#include "verdel/controls/scroll_bar_control.h"

#include "tarvo/properties/value_updater.h"

namespace tarvo::verdel {

ScrollBarControl::ScrollBarControl(const std::string& path) : vexlo::ScrollBar(path), holder_(path, false) {
    // Written straight into the widget: no resize or redraw is asked for.
    holder_.int_value("width", 0, properties::make_int_callback_updater([this](int width) { mWidth = width; }));
    holder_.int_value("height", 0, properties::make_int_callback_updater([this](int height) { mHeight = height; }));
    holder_.int_value("thumb_height", -1,
                      properties::make_int_callback_updater([this](int length) { set_thumb_length(length); }));
}

ScrollBarControl::~ScrollBarControl() = default;

int ScrollBarControl::GetThumbPosition() {
    const int start = mUpButton->mHeight;
    // When everything fits on one page the thumb rests at the start; returning here also keeps the
    // divisor below positive.
    if (mMaxValue <= mPageSize)
        return start;
    // With 100 pixels of free track, value 5, maximum 20 and page size 10, the thumb stands 50
    // pixels past the start.
    return start + int((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5);
}

} // namespace tarvo::verdel
