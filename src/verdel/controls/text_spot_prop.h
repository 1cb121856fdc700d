#pragma once
// A wrapped-text spot placed and styled by a node of the language properties:
// "position", "dimensions" (unless position-only), "align" ("center" centres
// every line, anything else starts lines at the left), "font" (a font file of
// the game's resource cache) and "color". Each applies now and on every later
// change. The bindings point into this object: it must not move, and they
// are released with it. Users set the text on spot().
#include <memory>
#include <string>

#include "vexlo/gui/property_spot_holder.h"
#include "vexlo/gui/text_spot.h"

namespace tarvo::verdel {

class TextSpotProp {
public:
    TextSpotProp(vexlo::Control& parent, const std::string& path, const std::string& resource_group,
                 bool position_only = false);
    TextSpotProp(const TextSpotProp&) = delete;
    TextSpotProp& operator=(const TextSpotProp&) = delete;

    vexlo::TextSpot& spot() const { return *spot_; }
    // For ControlsHolder::add_spot and other drawing lists.
    const std::shared_ptr<vexlo::TextSpot>& spot_holder() const { return spot_; }
    vexlo::PropertySpotHolder& holder() { return holder_; }

private:
    std::string resource_group_;
    std::shared_ptr<vexlo::TextSpot> spot_;
    vexlo::PropertySpotHolder holder_;
};

} // namespace tarvo::verdel
