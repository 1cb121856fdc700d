/*
 * Prepares the text of a balloon in the constructor and attaches it in a separate step, so that
 * the caller can flip the frame in between. The text is shared with the tooltip once it has become
 * the content.
 */
#include "verdel/screens/tip_balloon.h"

#include "kavo/graphics/image_font.h"
#include "kavo/widgets/flags_mod.h"
#include "tarvo/properties/value_updater.h"
#include "vexlo/gui/control_impl.h"
#include "verdel/model/resource_manager.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

const std::string balloon_frame = "root/tutorial/baloon";

} // namespace

TipBalloon::TipBalloon(const std::string& property_path, const std::string& text_key,
                       const math::Dimensions2<int>& layout)
    : Tooltip(balloon_frame), text_(std::make_shared<vexlo::StaticText>()), properties_(property_path, false) {
    text_->set_mouse_transparent(true);
    text_->set_text(skin_text(text_key));
    ResourceManager* cache = ResourceManager::instance();
    // Without a resource manager the font is null; the font is read once and has no updater,
    // unlike the colour.
    text_->set_font(cache ? cache->font("common", properties_.value("font", "")) : nullptr);
    // The updater captures a plain pointer, which is valid because the property holder is
    // destroyed before the text.
    vexlo::StaticText* text = text_.get();
    text_->set_color(properties_.color_value(
        "color", Kavo::Color(0, 0, 0),
        properties::make_callback_updater<const std::string&>(
            [text](const std::string& value) { text->set_color(vexlo::read_color(value)); })));
    // The given size is the box for wrapping; fitting then adapts it to the text.
    text_->set_dimensions(layout);
    text_->fit_to_text();
}

TipBalloon::~TipBalloon() = default;

void TipBalloon::take_text() {
    set_content(text_);
    ignore_mouse(*this);
}

void ignore_mouse(vexlo::Control& control) { control.impl()->mWidgetFlagsMod.mRemoveFlags |= Kavo::WIDGET_FLAG_ALLOW_MOUSE; }

} // namespace tarvo::verdel
