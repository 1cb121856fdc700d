// Plain stand-in bodies until the owl is built.
#include "verdel/items/power_up_object.h"

#include "tarvo/vexlo/gui/animation_spot.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Tracks the owl's level and leaves the rest of its behaviour inert: it shows no animation, takes
// no clicks and writes nothing to a stream.
Owl::~Owl() = default;
void Owl::update(float) {}
void Owl::draw(Kavo::Graphics&) {}
void Owl::load_level() {}
void Owl::update_state(float) {}
// Raises the number alone, without calling load_level, and sets no upper bound: two calls take
// level 1 to 3.
void Owl::level_up() { ++level_; }
std::shared_ptr<vexlo::AnimationSpot> Owl::stand_animation(int) const { return nullptr; }
std::shared_ptr<vexlo::AnimationSpot> Owl::active_animation(int) const { return nullptr; }
std::shared_ptr<vexlo::AnimationSpot> Owl::action_animation(int) const { return nullptr; }
bool Owl::hit_test(const math::Point2<int>&) const { return false; }
bool Owl::click(const math::Point2<int>&) { return false; }
void write_owl(io::OStream&, const Owl&) {}
void read_owl(io::IStream&, Owl&) {}

} // namespace tarvo::verdel
