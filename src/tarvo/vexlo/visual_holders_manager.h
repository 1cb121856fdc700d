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

    // The editor's shown state. While shown it takes the input: nothing reaches
    // the screens. The editor's window itself is not built: showing it draws nothing.
    void show() { shown_ = true; }
    void hide() { shown_ = false; }
    bool is_shown() const { return shown_; }

private:
    std::vector<RectanglePropertyHolderBase*> holders_;
    bool shown_ = false;
};

// The installed manager (the application installs its own when
// "app/@use_visual_property_holders" is on), or null.
void set_visual_holders_manager(VexloVisualHoldersManager* manager);
VexloVisualHoldersManager* visual_holders_manager();
// Whether an installed manager's editor is shown.
bool visual_holders_active();

} // namespace tarvo::vexlo
