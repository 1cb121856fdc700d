#pragma once
// Counts game events and raises skills when their counts are reached.
#include "verdel/model/game_events.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class SkillEvents : public GameEventsListener {
public:
    // Reads "character/events".
    void load_config();

    friend void write_skill_events(io::OStream& out, const SkillEvents& events);
    friend void read_skill_events(io::IStream& in, SkillEvents& events);
};

void write_skill_events(io::OStream& out, const SkillEvents& events);
void read_skill_events(io::IStream& in, SkillEvents& events);

} // namespace tarvo::verdel
