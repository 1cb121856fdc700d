#pragma once
// A value slider in percent: the framework's slider with the skin's thumb and
// track, placed by the skin, reporting drags to a handler. It joins its parent
// framework container, so the widget manager feeds it directly.
#include <functional>
#include <memory>
#include <string>

#include "kavo/widgets/slider.h"
#include "kavo/widgets/slider_listener.h"

namespace Kavo {
class MemoryImage;
class WidgetContainer;
}

namespace tarvo::vexlo {

namespace impl {

// The listener shared by every slide bar; forwards by id to the registered bar.
class Listener : public Kavo::SliderListener {
public:
    void SliderValueChanged(int id, double value) override;
};

} // namespace impl

class Slidebar : public Kavo::Slider {
public:
    struct Impl {
        std::string path;
        std::function<void(int)> on_change;
        Kavo::WidgetContainer* parent = nullptr;
        Slidebar* slider = nullptr;
        ~Impl();
    };

    // Throws "Image resource not found: ..." without path + "/thumb".
    Slidebar(Kavo::WidgetContainer& parent, const std::string& path);
    ~Slidebar() override;

    // Clamped to 0..100; not reported.
    void set_value_percent(int percent);
    // Truncated toward zero.
    int value_percent() const;
    void set_on_change(std::function<void(int)> handler) { impl_->on_change = std::move(handler); }
    Impl& impl() { return *impl_; }

private:
    Slidebar(Kavo::WidgetContainer& parent, const std::string& path, Kavo::MemoryImage* thumb);

    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
