/*
 * Sets up a new animation spot from the item's skin path and returns it as a BasicSpot.
 */
#include "verdel/items/shop_picture.h"

#include "vexlo/gui/animation_spot.h"

namespace tarvo::verdel {

std::shared_ptr<vexlo::BasicSpot> make_shop_picture(const std::string& name) {
    auto spot = std::make_shared<vexlo::AnimationSpot>();
    vexlo::setup_animation_spot(*spot, "root/shop_items/" + name);
    return spot;
}

} // namespace tarvo::verdel
