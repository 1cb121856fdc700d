#pragma once
// The game's list box: the GUI layer's skinned list box with the game's
// scroll bar, laid out by the list's path followed by "/scrollbar".
#include <memory>
#include <string>

#include "vexlo/gui/list_box.h"

namespace tarvo::verdel {

class ListBoxControl : public vexlo::ListBox {
public:
    ListBoxControl(Kavo::WidgetContainer& parent, const std::string& path);
    ~ListBoxControl() override;

    std::shared_ptr<vexlo::ScrollBar> create_scroll_bar() override;
};

} // namespace tarvo::verdel
