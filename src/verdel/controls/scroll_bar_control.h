#pragma once
// The game's scroll bar: the GUI layer's skinned bar whose width, height and
// thumb length come from the integer properties "width", "height" and
// "thumb_height" (-1: computed) of its path in the language set, bound so
// that later changes apply at once, and whose thumb position is counted from
// the up button's height.
#include <string>

#include "vexlo/gui/scroll_bar.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

class ScrollBarControl : public vexlo::ScrollBar {
public:
    explicit ScrollBarControl(const std::string& path);
    ~ScrollBarControl() override;

    int GetThumbPosition() override;

private:
    vexlo::VexloPropertyHolder holder_;
};

} // namespace tarvo::verdel
