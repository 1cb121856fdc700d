/*
 * Paints a picture with spots over it and passes one visibility switch on to the spots and the
 * child controls. The controls are held through shared pointers and left out of on_draw, which
 * paints just the picture and the spots.
 */
#include "verdel/controls/controls_holder.h"

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"

namespace tarvo::verdel {

ControlsHolder::ControlsHolder() { set_dimensions({100, 60}); }

ControlsHolder::~ControlsHolder() {
    // Controls are released before spots, both while the vexlo::Control base still exists.
    controls_.clear();
    spots_.clear();
}

void ControlsHolder::set_background(Kavo::Image* image) {
    // Setting the same picture again asks for no redraw.
    if (image == background_)
        return;
    background_ = image;
    // Shown at once: a sign that turns dear as the money runs out must not wait for the pointer to move.
    mark_dirty();
}

void ControlsHolder::fit_to_background() {
    if (background_)
        set_dimensions({background_->GetWidth(), background_->GetHeight()});
}

void ControlsHolder::add_spot(std::shared_ptr<vexlo::BasicSpot> spot) { spots_.push_back(std::move(spot)); }

void ControlsHolder::add_control(std::shared_ptr<vexlo::Control> control) { controls_.push_back(std::move(control)); }

void ControlsHolder::set_children_visible(bool visible) {
    for (const auto& control : controls_)
        control->set_visible(visible);
    for (const auto& spot : spots_)
        spot->set_visible(visible);
}

void ControlsHolder::on_draw(Kavo::Graphics& g) {
    if (background_)
        g.DrawImage(background_, 0, 0);
    for (const auto& spot : spots_)
        spot->draw(&g);
}

} // namespace tarvo::verdel
