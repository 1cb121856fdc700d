#pragma once
// A balloon that the map and the town build themselves rather than through
// the tutorial hint manager: a tooltip framed by "root/tutorial/baloon"
// around a static text styled by a property set of its own.
#include <memory>
#include <string>

#include "tarvo/math/dimensions2.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/gui/tooltip.h"
#include "vexlo/properties/vexlo_property_holder.h"

namespace tarvo::verdel {

// A pointer to a place of the screen: the text of the key in the game's
// common font named by the language property set's "font", in its colour
// "color" (black by default; later changes apply at once), laid out at the
// given size and fitted. Neither the balloon nor its text takes the mouse.
class TipBalloon : public vexlo::Tooltip {
public:
    TipBalloon(const std::string& property_path, const std::string& text_key, const math::Dimensions2<int>& layout);
    ~TipBalloon() override;

    // The text becomes the content (after any flips) and the balloon stops taking the mouse.
    void take_text();

    vexlo::VexloPropertyHolder& properties() { return properties_; }
    vexlo::StaticText& text() const { return *text_; }

private:
    std::shared_ptr<vexlo::StaticText> text_;
    // Last, so that its colour updater goes before the text.
    vexlo::VexloPropertyHolder properties_;
};

// The framework's hit test passes over the control and its subtree.
void ignore_mouse(vexlo::Control& control);

} // namespace tarvo::verdel
