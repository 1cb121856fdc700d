/*
 * Gives a screen's root control a cached picture and the picture's size; a root that is not a
 * ScreenControl is left untouched.
 */
#include "verdel/screens/cached_background.h"

#include "kavo/graphics/dd_image.h"
#include "vexlo/screens/basic_screen.h"
#include "vexlo/screens/screen_control.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

void set_cached_background(vexlo::BasicScreen& screen, const std::string& name) {
    auto* root = dynamic_cast<vexlo::ScreenControl*>(&screen.control());
    if (!root)
        return;
    ResourceManager* images = ResourceManager::instance();
    // Without a resource manager the lookup is skipped, as it is for an empty name.
    Kavo::DDImage* background = images && !name.empty() ? images->image("common", name) : nullptr;
    root->set_background(background);
    if (background)
        root->set_dimensions({background->GetWidth(), background->GetHeight()});
}

} // namespace tarvo::verdel
