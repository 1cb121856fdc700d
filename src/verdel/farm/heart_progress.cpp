/*
 * Shows a value as a centred row of heart pictures, set up from bound properties. per_heart turns
 * the maximum into the amount one heart stands for, area sizes and centres the row with it, and
 * draw starts at that box and takes one share off the value per heart. Opaque hearts go through
 * the graphics context, translucent ones straight to its destination image.
 */
#include "verdel/farm/heart_progress.h"

#include <algorithm>

#include "kavo/graphics/color.h"
#include "kavo/graphics/draw_mode.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

HeartProgress::HeartProgress(const std::string& path)
    : holder_(std::make_unique<vexlo::VexloPropertyHolder>(path, false)) {
    holder_->int_value("max_hearts", 0, properties::make_int_updater(max_hearts_));
    holder_->offset_value("center_offset", {0, 0}, properties::make_vector2_updater(center_offset_));
    // The callback captures this, so the object must stay at one address while holder_ can still
    // call it.
    holder_->value("image", "", properties::make_string_callback_updater([this](const std::string& name) {
                       image_ = ResourceManager::instance()->image("common", name);
                   }));
}

HeartProgress::~HeartProgress() = default;

void HeartProgress::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

// A maximum of 10 over 5 hearts gives 2 per heart; a maximum of 3 gives 1, so small maxima use
// fewer hearts. Callers rule out zero hearts first, since the count is the divisor.
float HeartProgress::per_heart() const { return max_ > float(max_hearts_) ? max_ / float(max_hearts_) : 1.0f; }

Kavo::Rect HeartProgress::area() const {
    if (!image_ || max_hearts_ <= 0)
        return {};
    const int count = static_cast<int>(value_ / per_heart()) + 1;
    const int width = image_->GetWidth();
    return {position_.x() + center_offset_.x() - width * count / 2, position_.y() + center_offset_.y(), width * count,
            image_->GetHeight()};
}

void HeartProgress::draw(Kavo::Graphics& g) {
    // No hearts to share the maximum out on: nothing to show.
    if (!image_ || max_hearts_ <= 0)
        return;
    const float per = per_heart();
    const int width = image_->GetWidth();
    const int height = image_->GetHeight();
    const Kavo::Rect row = area();
    int x = row.mX;
    const int y = row.mY;

    const bool opaque = alpha_ == 1.0f;
    const Kavo::Rect source(0, 0, width, height);
    const Kavo::Color tint(255, 255, 255, static_cast<int>(alpha_ * 255.0f + 0.5f));
    // Drawing on the destination image bypasses the context's translation, so it is added by hand
    // for translucent hearts.
    const int tx = static_cast<int>(g.mTransX);
    const int ty = static_cast<int>(g.mTransY);
    // Translucent hearts go straight onto the target, within the context's clip: a row by the window's
    // edge, or drawn into a part of the frame, must not reach past it.
    const Kavo::Rect& clip = g.GetClipRect();
    // A value of 5 at 2 per heart draws two whole hearts and one at half size. A value of 0 or
    // less draws none.
    for (float rest = value_; rest > 0; rest -= per, x += width) {
        if (rest > per) {
            // The source rectangle shifts by whatever the clip cuts off: a heart at x 95 with the
            // clip starting at 100 is drawn at 100 from its column 5.
            if (opaque)
                g.DrawImage(image_, x, y);
            else if (const Kavo::Rect shown = Kavo::Rect(x + tx, y + ty, width, height).Intersection(clip);
                     shown.mWidth > 0 && shown.mHeight > 0)
                g.mDestImage->Blt(image_, shown.mX, shown.mY,
                                  Kavo::Rect(shown.mX - (x + tx), shown.mY - (y + ty), shown.mWidth, shown.mHeight),
                                  tint, Kavo::DRAWMODE_NORMAL);
            continue;
        }
        // The last heart, shrunk to the fraction left.
        const float f = rest / per;
        // The size is rounded to the nearest pixel and centred in a full heart's cell: width 20 at
        // half gives 10, starting 5 further right.
        const int w = static_cast<int>(float(width) * f + 0.5f);
        const int h = static_cast<int>(float(height) * f + 0.5f);
        const int left = x + (width - w) / 2;
        const int top = y + (height - h) / 2;
        if (opaque)
            g.DrawImageStretched(image_, left, top, w, h);
        else
            g.mDestImage->StretchBlt(image_, Kavo::Rect(left + tx, top + ty, w, h), source, clip, tint,
                                     Kavo::DRAWMODE_NORMAL, false);
    }
}

} // namespace tarvo::verdel
