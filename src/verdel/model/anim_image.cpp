/*
 * Builds an animation spot from the properties under a key path, looking its image up in the
 * resource manager's group. Both checks for a missing image come before the grid is touched, so a
 * failed load changes no shared image.
 */
#include "verdel/model/anim_image.h"

#include <algorithm>

#include "kavo/graphics/dd_image.h"
#include "vexlo/gui/animation_spot.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

std::shared_ptr<vexlo::AnimationSpot> load_anim_image(const std::string& key_path, bool common,
                                                      const std::string& group) {
    auto spot = std::make_shared<vexlo::AnimationSpot>();
    vexlo::VexloPropertyHolder holder(key_path, common);
    const std::string image_name = holder.value("anim_image", "");
    if (image_name.empty())
        return nullptr;
    Kavo::DDImage* image = ResourceManager::instance()->image(group, image_name);
    if (!image)
        return nullptr;
    // Without these properties the whole image is one cel, played over 1.0 and looped.
    const int rows = holder.int_value("rows", 1);
    const int cols = holder.int_value("cols", 1);
    const float play_time = holder.float_value("play_time", 1.0f);
    const bool loop = holder.bool_value("loop", true);
    // A grid of no rows or columns would divide the image's size by zero.
    image->mNumRows = std::max(rows, 1);
    // A value of 0 or -3 becomes 1.
    image->mNumCols = std::max(cols, 1);
    spot->set_image(image);
    spot->set_play_time(play_time);
    spot->set_loop(loop);
    return spot;
}

} // namespace tarvo::verdel
