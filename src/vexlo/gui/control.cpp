/*
 * Pairs a control with the widget it owns through impl_: position, size, visibility and enabled
 * state are read from and written to that widget. Construction from a skin path copies the
 * geometry first, then creates the property holder. The position and size setters share one
 * pattern: compare, let the hook adjust, compare again, change the widget, notify. The tree is
 * held twice, as the widget list and as the parent pointer, so attaching and detaching must change
 * both.
 */
#include "vexlo/gui/control.h"

#include <algorithm>

#include "kavo/graphics/graphics.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/control_impl.h"
#include "vexlo/gui/control_property_holder.h"
#include "vexlo/screens/screen_system.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

Control::Control() : impl_(std::make_unique<Control_Impl_>(*this, std::string())) {}

// Virtual hooks called during binding run Control's own versions, because the derived part does
// not exist yet; a derived adjust_position or on_resized takes part only in later changes.
Control::Control(const std::string& skin_path) : impl_(std::make_unique<Control_Impl_>(*this, skin_path)) {
    bind_to_skin();
}

Control::Control(Control& parent, const std::string& skin_path) : Control(skin_path) { parent.add_child(*this); }

Control::~Control() {
    remove_from_parent();
    // Children outlive a parent that does not own them: they must not reach back into it.
    for (Kavo::Widget* child : impl_->mWidgets)
        if (Control* control = owner_of(child))
            control->impl_->parent = nullptr;
    // The holder's updaters call into this control; they go before the widget.
    impl_->property_holder.reset();
    impl_.reset();
}

void Control::bind_to_skin() {
    const std::string& path = impl_->skin_path;
    if (path.empty())
        return;
    // Without a main skin the geometry stays as it was and multi_instances stays false, so the
    // holder is still created.
    if (Skin* main = skin()) {
        set_position(main->position(path));
        set_dimensions(main->dimensions(path));
        impl_->multi_instances = main->bool_value(path, "multi_instances");
    }
    if (!impl_->multi_instances)
        impl_->property_holder = std::make_unique<ControlPropertyHolder>(*this, path);
}

std::shared_ptr<Control> Control::tooltip() const { return impl_->tooltip; }

AcceptResult Control::accepts_event(const events::Event&) { return AcceptResult(); }

ProcessResult Control::process_event(const events::Event&) { return ProcessResult(); }

void Control::add_child(Control& child) {
    // Detaching first keeps a control under one parent at most; adding it again to the same parent
    // takes it out and puts it back.
    child.remove_from_parent();
    impl_->AddWidget(child.impl_.get());
    child.impl_->parent = this;
    on_child_added();
}

void Control::remove_from_parent() {
    Control* parent = impl_->parent;
    if (!parent)
        return;
    parent->impl_->RemoveWidget(impl_.get());
    impl_->parent = nullptr;
}

Control* Control::parent() const { return impl_->parent; }

const std::string& Control::skin_path() const { return impl_->skin_path; }

Control* Control::owner_of(Kavo::Widget* widget) {
    Control_Impl_* impl = as_control_impl(widget);
    return impl ? &impl->owner : nullptr;
}

void Control::set_position(const math::Point2<int>& position) {
    const math::Point2<int> current = this->position();
    // A request for the current place returns before the hook sees it. The second test below
    // catches hooks that undo the move: at (10, 10), a request for (50, 10) clamped back to x = 10
    // causes neither Move nor on_moved.
    if (position == current)
        return;
    math::Point2<int> adjusted = position;
    adjust_position(adjusted);
    if (adjusted == current)
        return;
    impl_->Move(adjusted.x(), adjusted.y());
    on_moved();
}

math::Point2<int> Control::position() const { return {impl_->mX, impl_->mY}; }

math::Point2<int> Control::absolute_position() const {
    const Kavo::Point point = impl_->GetAbsPos();
    return {point.mX, point.mY};
}

void Control::set_dimensions(const math::Dimensions2<int>& dimensions) {
    // Negative sizes become 0 before the hook, so (-5, 20) turns into (0, 20); the hook's own
    // result is not clamped.
    math::Dimensions2<int> size(std::max(0, dimensions.width()), std::max(0, dimensions.height()));
    const math::Dimensions2<int> current = this->dimensions();
    if (size == current)
        return;
    adjust_dimensions(size);
    if (size == current)
        return;
    impl_->Resize(impl_->mX, impl_->mY, size.width(), size.height());
    on_resized();
}

math::Dimensions2<int> Control::dimensions() const { return {impl_->mWidth, impl_->mHeight}; }

void Control::center_on_parent() {
    const Control* parent = impl_->parent;
    if (!parent)
        return;
    const math::Dimensions2<int> outer = parent->dimensions();
    const math::Dimensions2<int> own = dimensions();
    // A parent of 800 x 600 and a control of 201 x 100 give (299, 250); a control wider than its
    // parent gets a negative x.
    set_position({(outer.width() - own.width()) / 2, (outer.height() - own.height()) / 2});
}

void Control::align_to_skin_position(const std::string& path) {
    Skin* main = skin();
    std::string align;
    if (!main || !main->string_value_if_exist(path, "align", align) || !main->attribute_exist(path, "position"))
        return;
    math::Point2<int> position = main->position(path);
    // The skin position is an anchor shifted by the current width, so the size must be set before.
    // With x = 400 and a width of 101, "center" gives 350, "right" gives 299, and other values
    // leave 400.
    const int width = dimensions().width();
    if (align == "center")
        position.x() -= width / 2;
    else if (align == "right")
        position.x() -= width;
    set_position(position);
}

void Control::set_visible(bool visible) { impl_->SetVisible(visible); }
bool Control::is_visible() const { return impl_->mVisible; }
void Control::set_enabled(bool enabled) { impl_->SetDisabled(!enabled); }
bool Control::is_enabled() const { return !impl_->mDisabled; }
// The flag, not the cursor: the widget manager shows the hand while the mouse is over the widget.
void Control::set_finger_cursor(bool on) { impl_->mDoFinger = on; }
void Control::mark_dirty() { impl_->MarkDirtyChild(impl_.get()); }
void Control::set_tooltip(std::shared_ptr<Control> tooltip) { impl_->tooltip = std::move(tooltip); }
bool Control::is_multi_instance() const { return impl_->multi_instances; }

void Control::set_input_mask(Kavo::Image* image) {
    if (image)
        impl_->input_mask = copy_as_mask(*image);
    else
        impl_->input_mask.reset();
}

bool Control::contains_point(const math::Point2<int>& point) const {
    const math::Point2<int> origin = absolute_position();
    const int x = point.x() - origin.x();
    const int y = point.y() - origin.y();
    if (x < 0 || y < 0 || x >= impl_->mWidth || y >= impl_->mHeight)
        return false;
    Kavo::MemoryImage* mask = impl_->input_mask.get();
    // The mask is not scaled: where the control extends past its mask, mask_hits answers false.
    return !mask || mask_hits(*mask, x, y);
}

std::unique_ptr<Kavo::MemoryImage> copy_as_mask(Kavo::Image& image) {
    auto mask = std::make_unique<Kavo::MemoryImage>();
    mask->Create(image.GetWidth(), image.GetHeight());
    Kavo::Graphics g(mask.get());
    g.DrawImage(&image, 0, 0);
    return mask;
}

bool mask_hits(Kavo::MemoryImage& mask, int x, int y) {
    const int width = mask.GetWidth();
    if (x < 0 || y < 0 || x >= width || y >= mask.GetHeight())
        return false;
    const uint32_t* bits = mask.GetBits();
    // Rows are indexed without gaps: in a mask 10 wide, pixel (3, 2) is at 2 * 10 + 3 = 23. The
    // top byte is its alpha.
    return bits && (bits[size_t(y) * size_t(width) + size_t(x)] >> 24) != 0;
}

void Control::draw_into(Kavo::Graphics& g, int x, int y) {
    Kavo::WidgetManager* manager = impl_->mWidgetManager;
    if (!is_visible() || !manager)
        return;
    Kavo::ModalFlags flags;
    manager->InitModalFlags(flags);
    // The flags, and below them the translation and stretch mode of the caller's g, are saved here
    // and put back after DrawAll.
    const Kavo::FlagsMod saved_flags = impl_->mWidgetFlagsMod;
    impl_->mWidgetFlagsMod.mAddFlags |= Kavo::WIDGET_FLAG_DRAW;
    impl_->mWidgetFlagsMod.mRemoveFlags &= ~Kavo::WIDGET_FLAG_DRAW;
    const float saved_x = g.mTransX;
    const float saved_y = g.mTransY;
    const bool saved_fast_stretch = g.GetFastStretch();
    g.mTransX = float(x);
    g.mTransY = float(y);
    impl_->DrawAll(flags, g);
    g.mTransX = saved_x;
    g.mTransY = saved_y;
    g.SetFastStretch(saved_fast_stretch);
    impl_->mWidgetFlagsMod = saved_flags;
}

bool Control::is_on_top_screen() const {
    // The walk starts at the control itself and goes up. Containers that are no control's widget
    // are skipped, the first control that answers a screen decides, and a chain without one yields
    // false.
    for (Kavo::WidgetContainer* widget = impl_.get(); widget; widget = widget->mParent) {
        const Control* control = owner_of(dynamic_cast<Kavo::Widget*>(widget));
        if (!control)
            continue;
        if (screens::Screen* screen = control->root_of_screen())
            return screen->screen_system().top_screen() == screen;
    }
    return false;
}

} // namespace tarvo::vexlo
