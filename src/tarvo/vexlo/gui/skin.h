#pragma once
// The skins' process-wide settings. So far only the language that the game's
// paths and the language copies of data files need; the skin itself and its
// other settings join here.
#include <string>

namespace tarvo::vexlo {

// The language folder name ("en"); empty until start-up sets it.
void set_skin_language(const std::string& language);
const std::string& skin_language();

} // namespace tarvo::vexlo
