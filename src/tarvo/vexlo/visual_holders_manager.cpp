/*
 * Keeps an ordered list of holders without duplicates, and one process-wide pointer to the manager
 * in use. Neither is owned here, so a holder must be removed, and the manager replaced or set to
 * null, before it is destroyed.
 */
#include "tarvo/vexlo/visual_holders_manager.h"

#include <algorithm>

namespace tarvo::vexlo {

void VexloVisualHoldersManager::add_holder(RectanglePropertyHolderBase* holder) {
    remove_holder(holder);
    holders_.push_back(holder);
}

void VexloVisualHoldersManager::remove_holder(RectanglePropertyHolderBase* holder) { std::erase(holders_, holder); }

namespace {
VexloVisualHoldersManager* installed = nullptr;
}

void set_visual_holders_manager(VexloVisualHoldersManager* manager) { installed = manager; }

VexloVisualHoldersManager* visual_holders_manager() { return installed; }

bool visual_holders_active() { return installed != nullptr && installed->is_shown(); }

} // namespace tarvo::vexlo
