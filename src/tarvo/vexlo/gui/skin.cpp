/*
 * Keeps one language string for the whole process, built on first use so that other static
 * initialisers can call in early.
 */
#include "tarvo/vexlo/gui/skin.h"

namespace tarvo::vexlo {

namespace {

std::string& language_setting() {
    static std::string language;
    return language;
}

} // namespace

void set_skin_language(const std::string& language) { language_setting() = language; }
const std::string& skin_language() { return language_setting(); }

} // namespace tarvo::vexlo
