/*
 * Assembles the balloon from the inside out: the text gets its look and words and is fitted, and
 * only then becomes the content of a new frame.
 */
#include "verdel/screens/tutorial_balloon.h"

#include "vexlo/gui/static_text.h"
#include "vexlo/resources/skin.h"
#include "vexlo/properties/vexlo_property_holder.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

std::shared_ptr<vexlo::Tooltip> make_tutorial_balloon(const std::string& hint, bool flipped) {
    vexlo::VexloPropertyHolder look("root/tutorial", false);
    auto text = std::make_shared<vexlo::StaticText>();
    // A skin without "text_dim" gives 300 x 200.
    text->set_dimensions(look.dimensions_value("text_dim", {300, 200}));
    text->set_position({0, 0});
    vexlo::Skin* skin = vexlo::skin();
    text->set_font(skin ? skin->find_font(look.value("text_font", "")) : nullptr);
    text->set_color(look.color_value("text_color", Kavo::Color(255, 255, 255)));
    text->set_text(skin_text("root/tutorial/@" + hint));
    // Comes after the font and the words, since the fitted size depends on both.
    text->fit_to_text();

    auto balloon = std::make_shared<vexlo::Tooltip>("root/tutorial/baloon");
    if (flipped)
        balloon->flip_horizontally();
    balloon->set_content(text);
    return balloon;
}

} // namespace tarvo::verdel
