#pragma once
// The visual holders editor: a transparent widget over the whole screen that
// frames the rectangle property holders under the mouse and lets the
// developer drag them, or nudge the holders selected in the property window
// with the arrow keys; undo and redo cover both. Holders join it only while
// "app/@use_visual_property_holders" is on.
#include <memory>
#include <vector>

namespace tarvo::vexlo {

class RectanglePropertyHolderBase;

// Keyboard input for a holder while Ctrl is held.
class VexloVisualHoldersEventListener {
public:
    virtual ~VexloVisualHoldersEventListener() = default;
    virtual void on_key(RectanglePropertyHolderBase* holder, int key_code) {
        (void)holder;
        (void)key_code;
    }
    void set_active(bool active) { active_ = active; }
    bool is_active() const { return active_; }

private:
    bool active_ = false;
};

class VexloVisualHoldersManager {
public:
    struct Impl;

    VexloVisualHoldersManager();
    // A shown editor stays alive in the widget manager: the Impl is then not deleted.
    ~VexloVisualHoldersManager();
    VexloVisualHoldersManager(const VexloVisualHoldersManager&) = delete;
    VexloVisualHoldersManager& operator=(const VexloVisualHoldersManager&) = delete;

    // A holder already registered moves to the end, on top.
    void add_holder(RectanglePropertyHolderBase* holder);
    // Forgets it everywhere: hover, drag, undo and redo records, listeners.
    void remove_holder(RectanglePropertyHolderBase* holder);
    const std::vector<RectanglePropertyHolderBase*>& holders() const;
    void add_listener(RectanglePropertyHolderBase* holder, VexloVisualHoldersEventListener* listener);

    // Over the whole screen in the application's widget manager, with the arrow cursor.
    void show();
    // Restores the cursor and forgets the undo history.
    void hide();
    bool is_shown() const;

    // The editor widget (a Kavo::Widget), for the framework's input.
    Impl& impl() { return *impl_; }

private:
    Impl* impl_;
};

// The installed manager (the application installs its own when
// "app/@use_visual_property_holders" is on), or null.
void set_visual_holders_manager(VexloVisualHoldersManager* manager);
VexloVisualHoldersManager* visual_holders_manager();
// Whether an installed manager's editor is shown.
bool visual_holders_active();

} // namespace tarvo::vexlo
