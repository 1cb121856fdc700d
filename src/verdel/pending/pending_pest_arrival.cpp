// Plain stand-in bodies until pest arrival is built.
#include "verdel/farm/bug_arriver.h"

#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Remembers which farm the pests belong to, through a plain pointer it does not own, and does
// nothing else: updates, new products and wave calls bring no pests.
BugArriver::BugArriver(Farm* farm) : farm_(farm) {}
BugArriver::~BugArriver() = default;
void BugArriver::on_update(float) {}
void BugArriver::on_product_appeared(Vegetation*, Product*) {}
void BugArriver::bind_properties() {}
void BugArriver::hurry_next_group() {}
void BugArriver::next_wave() {}
void BugArriver::start_next_wave() {}
void write_bug_arriver(io::OStream&, const BugArriver&) {}
void read_bug_arriver(io::IStream&, BugArriver&) {}

} // namespace tarvo::verdel
