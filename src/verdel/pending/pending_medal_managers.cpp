// Plain stand-in bodies until the medal managers are built.
#include "verdel/progress/medal_managers.h"

namespace tarvo::verdel {

MedalManager::MedalManager(Game* game) : game_(game) {}
MedalManager::~MedalManager() = default;
void TargetClicksMedalManager::begin_click() {}
void TargetClicksMedalManager::note_useful_click() {}
void TargetClicksMedalManager::end_click() {}

} // namespace tarvo::verdel
