#pragma once
// A warning sign on the farm field ("no_water_sign", "storage_full_sign"): a
// picture with a short text, shown while something blocks the player and
// blinking six times when the player runs into it. Place, size and picture
// ("image") come from "root/locations/" + location + "/farm/" + sign name in
// the common properties; a new picture resizes the sign. The text's style
// comes from "root/locations/farm_signs/" + sign name, its words from
// "root/common/@" + sign name. Takes no input.
#include <cstdint>
#include <string>

#include "vexlo/gui/control.h"
#include "vexlo/gui/property_control_holder.h"
#include "verdel/controls/text_spot_prop.h"

namespace tarvo::verdel {

class StorageFullSignControl : public vexlo::Control {
public:
    StorageFullSignControl(const std::string& location, const std::string& sign_name);
    ~StorageFullSignControl() override;

    // Shows the sign and (re)starts six visibility toggles, 0.15 s apart.
    void start_blinking();
    // Advances the blink by dt seconds.
    void update(float dt);

    Kavo::Image* picture() const { return picture_; }
    const TextSpotProp& text() const { return text_; }

    void on_draw(Kavo::Graphics& g) override;

private:
    TextSpotProp text_;
    Kavo::Image* picture_ = nullptr;
    float blink_period_ = 0.15f;
    float blink_timer_ = 0;
    int32_t blinks_left_ = 0;
    vexlo::PropertyControlHolder holder_;
};

} // namespace tarvo::verdel
