/*
 * Shows a sign made of a picture and a caption and makes it blink on request. start_blinking sets
 * up the run, and update must then be called with the elapsed time to carry it out.
 */
#include "verdel/controls/storage_full_sign_control.h"

#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/resource_manager.h"

namespace tarvo::verdel {

StorageFullSignControl::StorageFullSignControl(const std::string& location, const std::string& sign_name)
    : text_(*this, "root/locations/farm_signs/" + sign_name, "common"),
      holder_(*this, "root/locations/" + location + "/farm/" + sign_name, true) {
    if (vexlo::Skin* main = vexlo::skin())
        text_.spot().set_text(main->text("root/common/@" + sign_name));
    // A name without a picture leaves the holder's size as it was.
    holder_.value("image", "", properties::make_string_callback_updater([this](const std::string& name) {
                      picture_ = ResourceManager::instance()->image("common", name);
                      if (picture_)
                          holder_.set_dimensions({picture_->GetWidth(), picture_->GetHeight()});
                  }));
}

StorageFullSignControl::~StorageFullSignControl() = default;

void StorageFullSignControl::start_blinking() {
    blink_timer_ = blink_period_;
    // Six toggles starting from visible end with the sign visible. A call during a run starts the
    // count again.
    blinks_left_ = 6;
    set_visible(true);
}

void StorageFullSignControl::update(float dt) {
    if (blinks_left_ <= 0 || blink_timer_ == 0)
        return;
    blink_timer_ -= dt;
    if (blink_timer_ > 0)
        return;
    // The overshoot is dropped, so a long step still makes one toggle.
    blink_timer_ = blink_period_;
    --blinks_left_;
    set_visible(!is_visible());
}

void StorageFullSignControl::on_draw(Kavo::Graphics& g) {
    if (picture_)
        g.DrawImage(picture_, 0, 0);
    text_.spot().draw(&g);
}

} // namespace tarvo::verdel
