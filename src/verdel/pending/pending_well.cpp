// Plain stand-in bodies until the well is built.
#include "verdel/controls/game_controls.h"

namespace tarvo::verdel {

WellControl::WellControl() = default;
WellControl::WellControl(Farm*, const std::string&, float, float, int, int) {}
WellControl::~WellControl() = default;
void WellControl::update(float) {}
void WellControl::fill_up() {}
void WellControl::show_in(vexlo::Control*, const std::string&) {}
void WellControl::take_out_of_parent() {}
void write_well(io::OStream&, const WellControl&) {}
void read_well(io::IStream&, WellControl&) {}

} // namespace tarvo::verdel
