/*
 * Shows a fill level as a picture, by sliding a content image down behind a fixed mask. The
 * constructor copies both images and composes the first result; set_fill composes again when the
 * level changes. Drawing puts the ready picture over the background, so a frame without a change
 * costs no pixel work.
 */
#include "verdel/farm/change_capacity_object.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "tarvo/logger.h"
#include "verdel/model/image_helpers.h"

namespace tarvo::verdel {

namespace {

Logger picture_warning_channel("verdel.storage", Logger::warning_flag);

} // namespace

// The background is held as a bare pointer and must outlive this object, whereas content and mask
// are copied.
ChangeCapacityObject::ChangeCapacityObject(Kavo::Image* background, Kavo::MemoryImage& content,
                                           Kavo::MemoryImage& mask, int fill_height)
    : background_(background), fill_height_(fill_height) {
    copy_image_pixels(content, content_);
    copy_image_pixels(mask, mask_);
    size_ = {mask_.GetWidth(), mask_.GetHeight()};
    if (content_.GetWidth() != mask_.GetWidth() || content_.GetHeight() != mask_.GetHeight())
        picture_warning_channel.entry() << "Fill picture: content " << content_.GetWidth() << "x"
                                        << content_.GetHeight() << " and mask " << mask_.GetWidth() << "x"
                                        << mask_.GetHeight() << " differ; only their overlap is shown" << std::endl;
    // The composed picture has the content's size and must exist before compose, which steps
    // through its rows by the content's width.
    composed_.Create(content_.GetWidth(), content_.GetHeight());
    compose();
}

void ChangeCapacityObject::set_fill(float fill) {
    const float held = std::clamp(fill, 0.0f, 1.0f);
    if (held == fill_)
        return;
    fill_ = held;
    compose();
}

// The content slides down by the unfilled part of the rise (its bottom rows
// falling off) and the mask, fixed to the picture, cuts its shape.
void ChangeCapacityObject::compose() {
    composed_.Clear();
    // Rounded to whole rows: a rise of 100 at fill 0.25 gives 75.5, cut to a shift of 75.
    const int shift = static_cast<int>((1.0f - fill_) * static_cast<float>(fill_height_) + 0.5f);
    // An empty fill must show nothing. Without this test a content of 120 rows with a rise of 100
    // would still show 20 rows at fill 0.
    if (shift != fill_height_) {
        const int width = content_.GetWidth();
        const int height = content_.GetHeight();
        const int mask_width = mask_.GetWidth();
        const int shown_width = std::min(width, mask_width);
        // The bound height + shift keeps the source row y - shift inside the content when the
        // shift is negative.
        const int last_row = std::min({height, mask_.GetHeight(), height + shift});
        const uint32_t* content = content_.GetBits();
        const uint32_t* mask = mask_.GetBits();
        uint32_t* out = composed_.GetBits();
        for (int y = std::max(shift, 0); y < last_row; ++y) {
            const uint32_t* source = content + size_t(y - shift) * size_t(width);
            const uint32_t* cut = mask + size_t(y) * size_t(mask_width);
            uint32_t* target = out + size_t(y) * size_t(width);
            for (int x = 0; x < shown_width; ++x) {
                const uint32_t c = source[x] >> 24;
                const uint32_t m = cut[x] >> 24;
                // Multiplies the two opacities on a scale of 255: 128 and 128 give 64, and a mask
                // value of 255 leaves the content's alpha unchanged.
                const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(c * m) / 255.0f + 0.5f);
                target[x] = (source[x] & 0x00FFFFFFu) | (alpha << 24);
            }
        }
    }
    // The pixels were changed directly in the buffer, so the image has to be told, also when it
    // was merely cleared.
    composed_.BitsChanged();
}

void ChangeCapacityObject::draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, position_.x(), position_.y());
    g.DrawImage(&composed_, position_.x(), position_.y());
}

} // namespace tarvo::verdel
