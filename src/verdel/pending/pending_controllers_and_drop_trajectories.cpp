// Plain stand-in bodies until the controllers and drop trajectories are built.
#include "verdel/model/controller.h"

namespace tarvo::verdel {

void ControllerList::update(float) {}
// Stays at its start point: a dropped product's landing waits for the real drop trajectories.
DropProductController::DropProductController(const math::Point2<int>& from, const math::Point2<int>& to)
    : position_(float(from.x()), float(from.y())), target_(to) {}
void DropProductController::update(float) {}
void DropProductController::write(io::OStream&) const {}
void DropProductController::read(io::IStream&) {}
void ControllerList::draw(Kavo::Graphics&) {}

} // namespace tarvo::verdel
