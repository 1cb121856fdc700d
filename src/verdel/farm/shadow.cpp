/*
 * Looks up a pest's shadow picture and binds its offset to a property, both found by the pest's
 * kind.
 */
#include "verdel/farm/shadow.h"

#include "kavo/graphics/memory_image.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/farm/bug.h"

namespace tarvo::verdel {

// The pest must be non-null but is needed only here; its pointer is not kept.
Shadow::Shadow(Bug* bug)
    : holder_(std::make_shared<vexlo::VexloPropertyHolder>("root/bugs/" + bug->kind(), true)) {
    holder_->offset_value("shadow_offset", {0, 0}, properties::make_vector2_updater(offset_));
    image_ = vexlo::skin()->find_image(image_id(bug->kind()));
}

Shadow::~Shadow() = default;

void Shadow::draw(Kavo::Graphics&) {}

} // namespace tarvo::verdel
