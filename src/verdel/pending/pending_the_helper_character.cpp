// Plain stand-in bodies until the helper character is built.
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/farm/helper.h"

#include "tarvo/vexlo/gui/animation_spot.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// A new helper is on no farm until enter_farm is called.
Helper::Helper() = default;
Helper::~Helper() = default;
void Helper::draw(Kavo::Graphics&) {}
// Keeps a plain pointer without owning the farm, so leave_farm must be called before the farm goes
// away.
void Helper::enter_farm(Farm* farm) { farm_ = farm; }
void Helper::leave_farm() { farm_ = nullptr; }
void Helper::step(float) {}
// Stays false, as does can_hurry, which matches the empty whistle and hurry.
bool Helper::can_whistle() const { return false; }
void Helper::whistle() {}
bool Helper::can_hurry() const { return false; }
void Helper::hurry() {}
void Helper::feed() {}
// Unlike the other queries here, this reads a field.
float Helper::attack() const { return attack_; }
void write_helper(io::OStream&, const Helper&) {}
void read_helper(io::IStream&, Helper&) {}

} // namespace tarvo::verdel
