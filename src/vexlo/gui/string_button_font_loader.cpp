/*
 * Looks up each font id in the main skin and hands the result to the matching setter of the
 * button, doing nothing while no button is set.
 */
#include "vexlo/gui/string_button_font_loader.h"

#include "vexlo/gui/string_button.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

Kavo::Font* skin_font(const std::string& id) {
    Skin* main = skin();
    return main ? main->find_font(id) : nullptr;
}

} // namespace

void ResourceFontLoader::load_normal_font(const std::string& id) {
    if (StringButton* target = button())
        target->set_normal_font(skin_font(id));
}

// A null font is passed on too; the button then renders this look in its normal font.
void ResourceFontLoader::load_active_font(const std::string& id) {
    if (StringButton* target = button())
        target->set_active_font(skin_font(id));
}

void ResourceFontLoader::load_disabled_font(const std::string& id) {
    if (StringButton* target = button())
        target->set_disabled_font(skin_font(id));
}

} // namespace tarvo::vexlo
