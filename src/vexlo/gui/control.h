#pragma once
// The base of every GUI control: a framework widget (Control_Impl_) that
// forwards its drawing and mouse calls here, geometry read from the skin and
// bound to live-editable properties, a parent/child tree mirroring the
// widget tree, hit tests with an optional alpha mask, and the two-phase
// answers to input events. Children are not owned by their parent. Main
// thread only.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "tarvo/math/point2.h"
#include "vexlo/gui/events.h"
#include "tarvo/vitality_informer.h"

namespace Kavo {
class Graphics;
class Image;
class MemoryImage;
class Widget;
} // namespace Kavo

namespace tarvo::screens {
class Screen;
}

namespace tarvo::vexlo {

class Control_Impl_;

class Control : public VitalityInformer {
public:
    // No skin path: nothing is read from the skin.
    Control();
    // Geometry from the main skin, bound to the path's properties unless the
    // skin marks the path "multi_instances".
    explicit Control(const std::string& skin_path);
    // As above, then added to the parent.
    Control(Control& parent, const std::string& skin_path);
    // Leaves the parent; children left behind forget this parent.
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual std::shared_ptr<Control> tooltip() const;
    virtual bool is_push_button() const { return false; }
    // Phase 1 of a delivery: whether the control wants the event.
    virtual AcceptResult accepts_event(const events::Event& event);
    // Phase 2: whether the control takes it; every accepting control is
    // asked, also after another took it (read the event's taker).
    virtual ProcessResult process_event(const events::Event& event);

    void add_child(Control& child);
    void remove_from_parent();
    Control* parent() const;
    Control_Impl_* impl() const { return impl_.get(); }
    const std::string& skin_path() const;
    // The control a widget belongs to, or null for other widgets.
    static Control* owner_of(Kavo::Widget* widget);

    void set_position(const math::Point2<int>& position);
    math::Point2<int> position() const;
    math::Point2<int> absolute_position() const;
    void set_dimensions(const math::Dimensions2<int>& dimensions);
    math::Dimensions2<int> dimensions() const;
    void center_on_parent();
    // With "align" ("center" or "right") and "position" at the path.
    void align_to_skin_position(const std::string& path);
    void align_from_skin() { align_to_skin_position(skin_path()); }

    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_visible() const;
    void set_enabled(bool enabled);
    void disable() { set_enabled(false); }
    bool is_enabled() const;
    // The framework shows the hand cursor over the control while this is on.
    void set_finger_cursor(bool on);
    void clear_finger_cursor() { set_finger_cursor(false); }
    void mark_dirty();
    void set_tooltip(std::shared_ptr<Control> tooltip);
    // A copy of the image's pixels; null removes the mask.
    void set_input_mask(Kavo::Image* image);
    // An absolute point in the rectangle and, with a mask, on a pixel whose alpha is not 0.
    bool contains_point(const math::Point2<int>& point) const;
    // Draws the control's subtree into g at (x, y), also when its screen is
    // frozen; nothing when hidden or outside the widget manager's tree.
    void draw_into(Kavo::Graphics& g, int x, int y);
    // Whether the screen whose root holds this control is the top screen.
    bool is_on_top_screen() const;
    bool is_multi_instance() const;

    // Widget calls, forwarded by Control_Impl_; coordinates are widget-relative.
    virtual void on_draw(Kavo::Graphics& g) { (void)g; }
    virtual void on_cursor_move(int x, int y) { (void)x, (void)y; }
    virtual void on_cursor_enter() {}
    virtual void on_cursor_leave() {}
    virtual void on_select_press(int x, int y) { (void)x, (void)y; }
    virtual void on_select_release(int x, int y) { (void)x, (void)y; }
    virtual void on_open(int x, int y) { (void)x, (void)y; }
    virtual void on_context_press(int x, int y) { (void)x, (void)y; }
    virtual void on_context_release(int x, int y) { (void)x, (void)y; }
    virtual void on_context_open(int x, int y) { (void)x, (void)y; }

protected:
    virtual void on_child_added() {}
    // May change a requested position or size before the control moves.
    virtual void adjust_position(math::Point2<int>& position) { (void)position; }
    virtual void on_moved() {}
    virtual void adjust_dimensions(math::Dimensions2<int>& dimensions) { (void)dimensions; }
    virtual void on_resized() {}
    // A screen's root control answers its screen; every other control null.
    virtual screens::Screen* root_of_screen() const { return nullptr; }

private:
    void bind_to_skin();

    std::unique_ptr<Control_Impl_> impl_;
};

// A new image of the same size with `image` drawn into it: a hit mask that
// later changes of the source do not reach.
std::unique_ptr<Kavo::MemoryImage> copy_as_mask(Kavo::Image& image);
// Whether (x, y), counted from the mask's top left, lies inside the mask on
// a pixel whose alpha is not 0.
bool mask_hits(Kavo::MemoryImage& mask, int x, int y);

} // namespace tarvo::vexlo
