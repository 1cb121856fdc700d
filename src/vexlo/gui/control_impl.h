#pragma once
// The framework widget of a Control: it carries the control's geometry,
// visibility and tree, and forwards drawing and mouse calls to its owner.
#include <memory>
#include <string>
#include <typeinfo>

#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget.h"

namespace tarvo::vexlo {

class Control;
class ControlPropertyHolder;

class Control_Impl_ final : public Kavo::Widget {
public:
    Control_Impl_(Control& owner, std::string skin_path);
    ~Control_Impl_() override;

    void Draw(Kavo::Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    // Button 0 is the left button, 1 the right; count 2 is a double click.
    void MouseDownButton(int x, int y, int button, int count) override;
    void MouseUpButton(int x, int y, int button, int count) override;

    Control& owner;
    std::string skin_path;
    Control* parent = nullptr;
    std::shared_ptr<Control> tooltip;
    std::unique_ptr<Kavo::MemoryImage> input_mask;
    std::unique_ptr<ControlPropertyHolder> property_holder;
    bool multi_instances = false;
};

// The widget as a control's widget, or null (also for null). Control_Impl_ is final, so an exact
// type test finds it: the walks ask this of every widget they visit, and a dynamic_cast would search
// the class tree each time.
inline Control_Impl_* as_control_impl(Kavo::Widget* widget) {
    return widget && typeid(*widget) == typeid(Control_Impl_) ? static_cast<Control_Impl_*>(widget) : nullptr;
}

} // namespace tarvo::vexlo
