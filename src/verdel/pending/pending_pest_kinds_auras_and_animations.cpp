// Plain stand-in bodies until pest kinds and animations are built.
#include "verdel/farm/bug_animation_selecter.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/vexlo/vexlo_property_holder.h"

namespace tarvo::verdel {

const std::vector<Kavo::Image*>& BugAnimationSelecter::animations(const std::string& kind) {
    auto& images = animations_[kind];
    images.resize(8, nullptr);
    return images;
}

} // namespace tarvo::verdel
