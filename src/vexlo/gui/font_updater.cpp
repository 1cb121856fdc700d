/*
 * Turns font text into a pointer and always reports success, so out is overwritten even when no
 * font is found.
 */
#include "vexlo/gui/font_updater.h"

#include "vexlo/resources/skin.h"

namespace tarvo::properties {

bool ValueParser<Kavo::Font*>::parse(const std::string& text, Kavo::Font*& out) {
    vexlo::Skin* main_skin = vexlo::skin();
    out = main_skin ? main_skin->find_font(text) : nullptr;
    return true;
}

} // namespace tarvo::properties
