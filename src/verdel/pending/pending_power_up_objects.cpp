// Plain stand-in bodies until the power-up objects are built.
#include "verdel/items/power_up_object.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/vexlo/gui/animation_spot.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

// Gives power-ups a farm, a name and a level, with neutral answers for clicks, hits and
// animations. The farm is a plain pointer that is not owned, while the name is taken by value and
// moved in.
PowerUpObject::PowerUpObject(Farm* farm, std::string name) : farm_(farm), name_(std::move(name)) {}
PowerUpObject::~PowerUpObject() = default;
void PowerUpObject::update(float) {}
void PowerUpObject::draw(Kavo::Graphics&) {}
void PowerUpObject::write(io::OStream&) const {}
void PowerUpObject::read(io::IStream&) {}
void PowerUpObject::load_level() {}
void PowerUpObject::update_state(float) {}
void PowerUpObject::on_day_end() {}
// Counts up with no upper limit and does not call load_level.
void PowerUpObject::level_up() { ++level_; }
std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::stand_animation(int) const { return nullptr; }
std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::active_animation(int) const { return nullptr; }
std::shared_ptr<vexlo::AnimationSpot> PowerUpObject::action_animation(int) const { return nullptr; }
bool PowerUpObject::hit_test(const math::Point2<int>&) const { return false; }
bool PowerUpObject::click(const math::Point2<int>&) { return false; }
// Both stream functions forward to the members, so the stored format is decided in write and read,
// which must stay in step with each other.
void write_power_up_object(io::OStream& out, const PowerUpObject& power_up) { power_up.write(out); }
void read_power_up_object(io::IStream& in, PowerUpObject& power_up) { power_up.read(in); }

} // namespace tarvo::verdel
