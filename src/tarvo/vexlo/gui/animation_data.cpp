/*
 * Cuts an image's cel grid into frames once, at construction, and afterwards hands them out by
 * index.
 */
#include "tarvo/vexlo/gui/animation_data.h"

#include "kavo/graphics/image.h"

namespace tarvo::vexlo {

AnimationRegularData::AnimationRegularData(const Kavo::Image& image)
    : frame_size_(image.GetCelWidth(), image.GetCelHeight()) {
    frames_.reserve(size_t(image.mNumCols) * size_t(image.mNumRows));
    for (int column = 0; column < image.mNumCols; ++column)
        for (int row = 0; row < image.mNumRows; ++row) {
            const Kavo::Rect cel = image.GetCelRect(column, row);
            // The second corner lies one past the cel, so max minus min gives its size. With 3
            // rows, column 1, row 0 is frame 3.
            frames_.push_back({{cel.mX, cel.mY}, {cel.mX + cel.mWidth, cel.mY + cel.mHeight}, {0, 0}});
        }
}

const Frame& AnimationRegularData::frame(int index) const {
    static const Frame none{};
    return index >= 0 && index < frame_count() ? frames_[size_t(index)] : none;
}

} // namespace tarvo::vexlo
