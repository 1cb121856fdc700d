// Plain stand-in bodies until pests are built.
#include "verdel/farm/bug.h"

#include "tarvo/vexlo/gui/animation_spot.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Stores what a pest is told about itself, namely its farm, kind, aura and stolen product, without
// acting on it. Each constructor hands the pest to its behaviour object during construction, so
// that object may keep the pointer but must not use the unfinished pest.
Bug::Bug(Farm* farm) : farm_(farm), behaviour_(this, {}) {}
Bug::Bug(const std::string& kind, const math::Vector2<float>& position, Farm* farm)
    : farm_(farm), kind_(kind), behaviour_(this, position) {}
Bug::~Bug() = default;
int Bug::draw_priority() const { return 0; }
void Bug::draw(Kavo::Graphics&) {}
void Bug::init() {}
void Bug::set_kind(const std::string& kind) { kind_ = kind; }
void Bug::bind_properties() {}
void Bug::set_aura(const Aura& aura) { aura_ = aura; }
void Bug::load_animations() {}
void Bug::load_animation_set(const std::string&, AnimationSet&) {}
void Bug::set_stolen_product(const std::string& product) { stolen_product_ = product; }
void Bug::step(float) {}
// Returns the standing set in every state, as a reference into the pest that ends with it.
const Bug::AnimationSet& Bug::current_animations() const { return stand_; }
void Bug::show_tutorial() {}
void Bug::stop_sounds() {}
void Bug::hit(float, float) {}
// Hits change nothing, so damage cannot turn this to true.
bool Bug::is_dead() const { return false; }
void Bug::place_target() {}
void write_bug(io::OStream&, const Bug&) {}
void read_bug(io::IStream&, Bug&) {}

} // namespace tarvo::verdel
