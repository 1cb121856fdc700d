// Plain stand-in bodies until the tutorial hint manager is built.
#include "verdel/progress/tutorial_hint_manager.h"

namespace tarvo::verdel {

bool TutorialHintManager::queue_hint(const std::string&, const std::string&) { return false; }
void TutorialHintManager::set_position(const std::string&, const std::string&, const math::Point2<int>&) {}
bool TutorialHintManager::is_enabled() const { return false; }
void write_tutorial_hints(io::OStream&, const TutorialHintManager&) {}
void read_tutorial_hints(io::IStream&, TutorialHintManager&) {}

} // namespace tarvo::verdel
