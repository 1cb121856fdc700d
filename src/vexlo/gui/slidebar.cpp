/*
 * Connects the framework's slider to a percent handler. Each bar takes an id from a shared
 * registry, and the one shared listener uses the reported id to find the bar and call its handler.
 */
#include "vexlo/gui/slidebar.h"

#include "kavo/graphics/memory_image.h"
#include "vexlo/gui/skinned_widget.h"
#include "vexlo/gui/wrapper_registry.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

using Registry = impl::WrapperRegistry<Slidebar, impl::Listener>;

} // namespace

void impl::Listener::SliderValueChanged(int id, double value) {
    Slidebar* bar = Registry::instance().find(id);
    // The handler is optional. The fraction is cut, not rounded: 0.426 reports 42.
    if (bar && bar->impl().on_change)
        bar->impl().on_change(int(value * 100));
}

Slidebar::Impl::~Impl() {
    if (parent)
        parent->RemoveWidget(slider);
}

// The thumb is read before the id is taken, so that a missing one leaves no registration behind.
Slidebar::Slidebar(Kavo::WidgetContainer& parent, const std::string& path)
    : Slidebar(parent, path, skin()->image(path + "/thumb")) {}

Slidebar::Slidebar(Kavo::WidgetContainer& parent, const std::string& path, Kavo::MemoryImage* thumb)
    : Kavo::Slider(skin()->find_image(path + "/track"), thumb, Registry::instance().add(this),
                   Registry::instance().listener()),
      impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->slider = this;
    apply_skin_geometry(*this, path);
    parent.AddWidget(this);
    // Set only once the bar has been added, since ~Impl takes a set parent to mean there is a
    // widget to remove.
    impl_->parent = &parent;
}

Slidebar::~Slidebar() {
    Registry::instance().remove(mId);
    // Reset in the body, while the slider is still whole, because ~Impl hands it to the parent for
    // removal.
    impl_.reset();
}

void Slidebar::set_value_percent(int percent) { SetValue(percent / 100.0); }

int Slidebar::value_percent() const { return int(mVal * 100); }

} // namespace tarvo::vexlo
