// Plain stand-in bodies until the well is built.
#include "verdel/controls/well_control.h"

#include "verdel/farm/change_capacity_object.h"

namespace tarvo::verdel {

// Leaves the name to its default; the constructor below also sets it.
WellControl::WellControl(Farm* farm) : farm_(farm) {}
// The four numbers are accepted but not kept, so wells made with different values differ in
// nothing but farm and name.
WellControl::WellControl(Farm* farm, const std::string& name, int32_t, int32_t, int32_t, int32_t)
    : farm_(farm), name_(name) {}
WellControl::~WellControl() = default;
void WellControl::build_picture() {}
void WellControl::fill_up() {}
void WellControl::step(float) {}
// Stays at zero even after fill_up.
int WellControl::water_amount() const { return 0; }
// Does not join the given parent, so take_out_of_parent has nothing to undo.
void WellControl::show_in(vexlo::Control*, const std::string&) {}
void WellControl::take_out_of_parent() {}
int WellControl::draw_priority() const { return 0; }
void WellControl::draw(Kavo::Graphics&) {}
// A default result carries no choice made here; what it means is set by the result type, and the
// same goes for process_event.
vexlo::AcceptResult WellControl::accepts_event(const vexlo::events::Event&) { return {}; }
vexlo::ProcessResult WellControl::process_event(const vexlo::events::Event&) { return {}; }
void write_well(io::OStream&, const WellControl&) {}
void read_well(io::IStream&, WellControl&) {}

} // namespace tarvo::verdel
