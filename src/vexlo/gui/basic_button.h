#pragma once
// The clickable control of the GUI layer. It follows hover ("activated") and
// press ("selected") from cursor events, plays a sound for every change of
// either, calls its click handler when a press is released over it, may
// limit its hit area to an alpha mask and may drive the application cursor
// itself. It draws nothing: subclasses choose the look.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/control.h"

namespace Kavo {
class MemoryImage;
}

namespace tarvo::vexlo {

class BasicButton : public Control {
public:
    enum State {
        state_normal = 0,
        state_activated = 1,
        state_selected = 2,
        state_disabled = 3
    };

    // No skin path: nothing is read, the framework shows no hand.
    BasicButton();
    // The control of the path under the parent, its mask ("/input_mask") and
    // sound pattern ("/sound") from the skin; the framework shows the hand over it.
    BasicButton(Control& parent, const std::string& skin_path);
    ~BasicButton() override;

    void set_on_click(std::function<void()> handler);
    // Told true when the cursor comes over the button, false when it leaves.
    void set_on_activate(std::function<void(bool)> handler);
    // Null removes the mask.
    void set_input_mask(std::shared_ptr<Kavo::MemoryImage> mask);
    // A sound path where "%state%" stands for the state's name; empty: silent.
    void set_sound(const std::string& pattern);
    const std::string& sound() const;
    // The button sets the hand and the arrow itself instead of the framework.
    void use_hand_cursor();

    State state() const;
    // A programmatic press: true plays "selected" and clicks at once.
    void set_selected(bool selected);
    void deselect() { set_selected(false); }
    bool is_selected() const;
    bool is_activated() const;

    // In the control and, with the button's mask, on a pixel whose alpha is not 0.
    bool contains_point(const math::Point2<int>& point) const;
    // Plays the pattern with "%state%" replaced by `state`, once.
    void play_state_sound(const std::string& state);

    // The control's tooltip while the cursor is over the button.
    std::shared_ptr<Control> tooltip() const override;
    AcceptResult accepts_event(const events::Event& event) override;
    ProcessResult process_event(const events::Event& event) override;

protected:
    virtual void on_selected();
    virtual void on_deselected();
    virtual void on_activated();
    virtual void on_deactivated();

private:
    void on_position(const math::Point2<int>& position, bool taken, ProcessResult& result);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
