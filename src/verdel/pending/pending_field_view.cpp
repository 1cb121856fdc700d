// Plain stand-in bodies until the field view is built.
#include "verdel/controls/game_controls.h"

namespace tarvo::verdel {

FieldControl::FieldControl(vexlo::Control*, Farm*) {}
FieldControl::~FieldControl() = default;
void FieldControl::update(float) {}
void FieldControl::show_vegetation_hint(Vegetation*) {}

} // namespace tarvo::verdel
