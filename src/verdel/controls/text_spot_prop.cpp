/*
 * Makes a text spot and keeps its look bound to a properties node: the holder is built on the
 * spot, and three callbacks hand alignment, font and colour to that same spot. The spot has to
 * exist before the holder does, and the member order in the class sees to that.
 */
#include "verdel/controls/text_spot_prop.h"

#include "kavo/graphics/color_updater.h"
#include "kavo/graphics/image_font.h"
#include "tarvo/properties/value_updater.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

TextSpotProp::TextSpotProp(vexlo::Control& parent, const std::string& path, const std::string& resource_group,
                           bool position_only)
    : resource_group_(resource_group),
      spot_(std::make_shared<vexlo::TextSpot>()),
      holder_(*spot_, parent, path, position_only, false) {
    holder_.value("align", "left", properties::make_string_callback_updater([this](const std::string& align) {
                      spot_->set_line_align(align == "center" ? 1 : 0);
                  }));
    // The font name is looked up within resource_group_, which is set before the bindings because
    // they apply at once.
    holder_.value("font", "", properties::make_string_callback_updater([this](const std::string& name) {
                      spot_->set_font(ResourceManager::instance()->font(resource_group_, name));
                  }));
    holder_.color_value(
        "color", Kavo::Color(0, 0, 0),
        properties::make_color_callback_updater([this](const Kavo::Color& color) { spot_->set_color(color); }));
}

} // namespace tarvo::verdel
