#include "tarvo/vexlo/visual_holders_manager.h"

#include <algorithm>

namespace tarvo::vexlo {

void VexloVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder) {
    remove_holder(holder);
    holders_.push_back(holder);
}

void VexloVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder) { std::erase(holders_, holder); }

VexloVisualHoldersManager* visual_holders_manager() { return nullptr; }

} // namespace tarvo::vexlo
