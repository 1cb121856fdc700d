// Plain stand-in bodies until the well is built.
#include "verdel/controls/game_controls.h"

namespace tarvo::verdel {

WellControl::WellControl() = default;
WellControl::~WellControl() = default;
void WellControl::update(float) {}
void WellControl::start_filling() {}

} // namespace tarvo::verdel
