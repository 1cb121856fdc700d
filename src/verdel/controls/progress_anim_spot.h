#pragma once
// The glass-covered progress bar of the HUD (the experience glass, the skill
// glasses): a bar filled to the progress, a gain part from the progress to
// the next progress, and the glass over them. Both bar pictures are the last
// frames of two animations named by the spot's properties, rendered once at
// construction; drawing then blits ready pictures and allocates nothing.
// Properties (language set) of "root/level_up/progresses/" + name + "/progress":
// "position", "dimensions", "image", "image_next", "play_time" (1), "rows"
// (1) and "anim_pos" (where the bar is drawn, in the drawing context's
// coordinates).
#include <memory>
#include <string>

#include "tarvo/math/point2.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/property_spot_holder.h"

namespace Kavo {
class Image;
class MemoryImage;
}

namespace tarvo::vexlo {
class AnimationSpot;
class Control;
}

namespace tarvo::verdel {

class ProgressAnimSpot : public vexlo::BasicSpot {
public:
    // `control` is the control the spot is drawn in; it must outlive the spot.
    ProgressAnimSpot(vexlo::Control& control, const std::string& name);
    ~ProgressAnimSpot() override;

    // Values outside 0..1 are the caller's concern; the parts stay inside their pictures.
    void set_progress(float progress);
    float progress() const { return progress_; }
    void set_next_progress(float next_progress);
    float next_progress() const { return next_progress_; }
    // No gain part.
    void reset_next_progress() { next_progress_ = progress_; }

    const Kavo::MemoryImage& bar_picture() const { return *bar_; }
    const Kavo::MemoryImage& next_bar_picture() const { return *next_bar_; }

protected:
    void on_draw(Kavo::Graphics* g) override;

private:
    // Renders the last frame of the animation picture named `key` into `target`.
    void render_last_frame(vexlo::AnimationSpot& animation, const std::string& key, Kavo::MemoryImage& target);

    float progress_ = 0;
    float next_progress_ = 0;
    Kavo::Image* glass_ = nullptr;
    Kavo::Image* progress_picture_ = nullptr;
    vexlo::PropertySpotHolder holder_;
    std::shared_ptr<vexlo::AnimationSpot> animation_;
    std::shared_ptr<vexlo::AnimationSpot> next_animation_;
    std::shared_ptr<Kavo::MemoryImage> bar_;
    std::shared_ptr<Kavo::MemoryImage> next_bar_;
    math::Point2<int> bar_position_;
};

} // namespace tarvo::verdel
