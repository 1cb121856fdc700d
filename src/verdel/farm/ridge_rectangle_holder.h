#pragma once
// The developer overlay's handle on a ridge's "position" and "dimensions":
// shown only for the current location while the game or the farm shop
// screen is up, so that ridges can be moved and resized as the game runs.
#include <string>

#include "vexlo/properties/rectangle_property_holder.h"

namespace tarvo::verdel {

class RidgeRectangleHolder : public vexlo::RectanglePropertyHolder {
public:
    RidgeRectangleHolder(const std::string& key_path, const math::Point2<int>& centre,
                         const math::Dimensions2<int>& size, std::string location);

    bool is_shown() override;
    const std::string& location() const { return location_; }

private:
    std::string location_;
};

} // namespace tarvo::verdel
