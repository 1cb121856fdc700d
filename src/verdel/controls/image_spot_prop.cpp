/*
 * Shows a picture in an image spot and ties it to the "image" property, whose text names the
 * picture in the given resource group.
 */
#include "verdel/controls/image_spot_prop.h"

#include "kavo/graphics/dd_image.h"
#include "tarvo/properties/value_updater.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

ImageSpotProp::ImageSpotProp(vexlo::Control& parent, const std::string& path, const std::string& resource_group)
    : resource_group_(resource_group),
      spot_(std::make_shared<vexlo::ImageSpot>()),
      holder_(*spot_, parent, path, false, false) {
    // The callback captures `this`, so it relies on the object staying in place.
    holder_.value("image", "", properties::make_string_callback_updater([this](const std::string& name) {
                      spot_->set_image(ResourceManager::instance()->image(resource_group_, name));
                  }));
}

} // namespace tarvo::verdel
