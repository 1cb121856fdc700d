// Plain stand-in bodies until towns are built.
#include "verdel/progress/town.h"

#include <stdexcept>

namespace tarvo::verdel {

SimpleTown::SimpleTown(Game* game, const std::string& name) : game_(game), name_(name) {}
SimpleTown::SimpleTown(Game* game) : game_(game) {}
SimpleTown::~SimpleTown() = default;
void SimpleTown::write(io::OStream&) const {}
void SimpleTown::read(io::IStream&) {}
// No quest manager exists yet: asking for one is an error, not a crash.
QuestManager& SimpleTown::quest_manager() { throw std::logic_error("SimpleTown::quest_manager: no quests yet"); }
const std::string& location_name(const Town& town) {
    static const std::string none;
    const auto* simple = dynamic_cast<const SimpleTown*>(&town);
    return simple ? simple->name() : none;
}
bool quests_all_done(Town&) { return true; }

} // namespace tarvo::verdel
