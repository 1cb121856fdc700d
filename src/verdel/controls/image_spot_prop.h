#pragma once
// An image spot placed by a node of the language properties ("position",
// "dimensions") whose "image" names a picture of the game's resource cache;
// each applies now and on every later change. The bindings point into this
// object: it must not move, and they are released with it.
#include <memory>
#include <string>

#include "vexlo/gui/image_spot.h"
#include "vexlo/gui/property_spot_holder.h"

namespace tarvo::verdel {

class ImageSpotProp {
public:
    ImageSpotProp(vexlo::Control& parent, const std::string& path, const std::string& resource_group);
    ImageSpotProp(const ImageSpotProp&) = delete;
    ImageSpotProp& operator=(const ImageSpotProp&) = delete;

    vexlo::ImageSpot& spot() const { return *spot_; }
    const std::shared_ptr<vexlo::ImageSpot>& spot_holder() const { return spot_; }
    vexlo::PropertySpotHolder& holder() { return holder_; }

private:
    std::string resource_group_;
    std::shared_ptr<vexlo::ImageSpot> spot_;
    vexlo::PropertySpotHolder holder_;
};

} // namespace tarvo::verdel
