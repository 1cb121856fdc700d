// Plain stand-in bodies until skills are built.
#include "verdel/progress/skills.h"

namespace tarvo::verdel {

double Skills::factor(const std::string&) const { return 1.0; }
int Skills::level_entry(const std::string&) const { return 0; }
void write_skills(io::OStream&, const Skills&) {}
void read_skills(io::IStream&, Skills&) {}

} // namespace tarvo::verdel
