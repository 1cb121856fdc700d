// Plain stand-in bodies until skill events are built.
#include "verdel/progress/skill_events.h"

namespace tarvo::verdel {

void SkillEvents::load_config() {}
void write_skill_events(io::OStream&, const SkillEvents&) {}
void read_skill_events(io::IStream&, SkillEvents&) {}

} // namespace tarvo::verdel
