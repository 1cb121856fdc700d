#pragma once
// The registry of rectangle property holders that the visual holders editor
// shows and lets the developer drag. Holders join it only while
// "app/@use_visual_property_holders" is on.
#include <vector>

namespace tarvo::vexlo {

class RectanglePropertyHolderBase;

class VexloVisualHoldersManager {
public:
    // A holder already registered moves to the end.
    void add_holder(RectanglePropertyHolderBase* holder);
    void remove_holder(RectanglePropertyHolderBase* holder);
    const std::vector<RectanglePropertyHolderBase*>& holders() const { return holders_; }

private:
    std::vector<RectanglePropertyHolderBase*> holders_;
};

// The installed manager, or null. None is installed until the visual holders
// editor exists, so this answers null for now.
VexloVisualHoldersManager* visual_holders_manager();

} // namespace tarvo::vexlo
