/*
 * Draws a two-part progress bar under a glass picture. The constructor reads the layout through
 * the property holder and renders each animation once, at the end of its play time, into a memory
 * image, so drawing needs no animation state. on_draw turns the two stored fractions into pixel
 * columns of those images and cuts them out with draw_part.
 */
#include "verdel/controls/progress_anim_spot.h"

#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/graphics/rect.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/animation_data.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

namespace {

const std::string anim_group = "common";

// The part (x, 0, width, height) of `picture` cut to the picture, drawn at (x0 + x, y0);
// nothing when no pixel of it is left.
void draw_part(Kavo::Graphics& g, Kavo::Image& picture, int x, int width, int height, float x0, float y0) {
    // Cutting the left edge also shifts the drawn part, so columns keep their place: in a picture
    // 100 wide, x = -5 and width 20 draw columns 0 to 14 at x0, and x = 90 and width 30 draw 10
    // columns.
    const int left = std::max(x, 0);
    const int right = std::min(x + width, picture.GetWidth());
    height = std::min(height, picture.GetHeight());
    if (right <= left || height <= 0)
        return;
    g.DrawImagePartF(&picture, x0 + float(left), y0, Kavo::Rect(left, 0, right - left, height));
}

} // namespace

ProgressAnimSpot::ProgressAnimSpot(vexlo::Control& control, const std::string& name)
    : glass_(ResourceManager::instance()->image(anim_group, "data/game/level_up/glass")),
      progress_picture_(ResourceManager::instance()->image(anim_group, "data/game/level_up/progress")),
      holder_(*this, control, "root/level_up/progresses/" + name + "/progress", false, false),
      animation_(std::make_shared<vexlo::AnimationSpot>()),
      next_animation_(std::make_shared<vexlo::AnimationSpot>()),
      bar_(std::make_shared<Kavo::MemoryImage>()),
      next_bar_(std::make_shared<Kavo::MemoryImage>()) {
    const std::string image_key = holder_.value("image", "");
    bar_position_ = holder_.point_value("anim_pos", {0, 0});
    render_last_frame(*animation_, image_key, *bar_);
    // A missing picture leaves the animation without an image, and it is dropped; bar_ remains an
    // object that on_draw can query.
    if (!animation_->image())
        animation_.reset();
    render_last_frame(*next_animation_, holder_.value("image_next", ""), *next_bar_);
    if (!next_animation_->image())
        next_animation_.reset();
    if (progress_picture_)
        holder_.set_dimensions({progress_picture_->GetWidth(), progress_picture_->GetHeight()});
}

ProgressAnimSpot::~ProgressAnimSpot() = default;

void ProgressAnimSpot::render_last_frame(vexlo::AnimationSpot& animation, const std::string& key,
                                         Kavo::MemoryImage& target) {
    Kavo::Image* picture = ResourceManager::instance()->image(anim_group, key);
    if (!picture)
        return;
    const float play_time = holder_.float_value("play_time", 1.0f);
    const int rows = holder_.int_value("rows", 1);
    // The cached picture itself is cut into frames, for every user of it.
    picture->mNumRows = std::max(rows, 1); // a count below 1 would divide by zero
    picture->mNumCols = 1;
    animation.set_image(picture);
    animation.set_play_time(play_time);
    animation.set_loop(true);
    animation.play();
    const math::Vector2<int> frame =
        animation.animation_data() ? animation.animation_data()->frame_size() : math::Vector2<int>();
    // The target is one frame in size, so the animation is moved to (0, 0) below to land exactly
    // on it.
    target.Create(frame.x(), frame.y());
    target.Clear();
    animation.set_time(animation.play_time());
    animation.set_position({0, 0});
    Kavo::Graphics g(&target);
    animation.draw(&g);
}

void ProgressAnimSpot::set_progress(float progress) { progress_ = progress; }

void ProgressAnimSpot::set_next_progress(float next_progress) { next_progress_ = next_progress; }

void ProgressAnimSpot::on_draw(Kavo::Graphics* g) {
    const float w = float(bar_->GetWidth());
    const float x0 = float(bar_position_.x());
    const float y0 = float(bar_position_.y());
    // Adding 0.5 rounds to the nearest pixel. With a bar 100 wide, progress 0.25 and next progress
    // 0.5, columns 0 to 24 come from bar_ and 25 to 49 from next_bar_. With 0.5 and 0.25 the gain
    // is int(-24.5) = -24, so its right edge 26 lies left of its start 50.
    const int filled = int(w * progress_ + 0.5f);
    const int h = bar_->GetHeight();
    draw_part(*g, *bar_, 0, filled, h, x0, y0);
    // A next progress below the progress gives a negative gain, which draws nothing.
    draw_part(*g, *next_bar_, filled, int(w * (next_progress_ - progress_) + 0.5f), h, x0, y0);
    if (glass_)
        g->DrawImage(glass_, position().x(), position().y());
}

} // namespace tarvo::verdel
