#pragma once
// A small container control: an optional background picture with spots drawn
// over it, and child controls it keeps alive, all shown or hidden at once.
// The shop items build their click-menu buttons and price balloons from it.
#include <memory>
#include <vector>

#include "vexlo/gui/basic_spot.h"
#include "vexlo/gui/control.h"

namespace tarvo::verdel {

class ControlsHolder : public vexlo::Control {
public:
    // No parent, no skin path, 100 x 60; the creator places it.
    ControlsHolder();
    ~ControlsHolder() override;

    // Not owned (the game's resource cache keeps it); the size stays.
    void set_background(Kavo::Image* image);
    Kavo::Image* background() const { return background_; }
    // The background's size, when there is one.
    void fit_to_background();
    // Drawn over the background in the order added, in the holder's coordinates.
    void add_spot(std::shared_ptr<vexlo::BasicSpot> spot);
    // Kept alive with the holder; the control made itself a child of the
    // holder when it was built with the holder as parent.
    void add_control(std::shared_ptr<vexlo::Control> control);
    // The listed controls, then the spots; the holder and its background stay as they are.
    void set_children_visible(bool visible);

    void on_draw(Kavo::Graphics& g) override;

private:
    Kavo::Image* background_ = nullptr;
    std::vector<std::shared_ptr<vexlo::BasicSpot>> spots_;
    std::vector<std::shared_ptr<vexlo::Control>> controls_;
};

} // namespace tarvo::verdel
