/*
 * Makes the GUI layer's list box build its scroll bar as a ScrollBarControl, whose path is the
 * list's own with "/scrollbar" appended.
 */
#include "verdel/controls/list_box_control.h"

#include "verdel/controls/scroll_bar_control.h"

namespace tarvo::verdel {

ListBoxControl::ListBoxControl(Kavo::WidgetContainer& parent, const std::string& path) : vexlo::ListBox(parent, path) {}

ListBoxControl::~ListBoxControl() = default;

std::shared_ptr<vexlo::ScrollBar> ListBoxControl::create_scroll_bar() {
    return std::make_shared<ScrollBarControl>(impl().path + "/scrollbar");
}

} // namespace tarvo::verdel
