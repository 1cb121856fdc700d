// Plain stand-in bodies until the controllers and drop trajectories are built.
#include "verdel/model/controller.h"

namespace tarvo::verdel {

void ControllerList::update(float) {}
void ControllerList::draw(Kavo::Graphics&) {}

} // namespace tarvo::verdel
