// The skin language's data paths, apart from the user paths, so that a reader that needs only
// those does not bring in the skins.
#include <locale>

#include "tarvo/paths.h"
#include "vexlo/app/user_paths.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

std::string language_data_path(const std::string& path) {
    const std::string lower = to_lower_copy(path, std::locale::classic());
    size_t found = lower.find("data");
    if (found != 0) {
        const std::string& process = process_path();
        const size_t in_program_folder = (process.empty() ? program_folder() : process).rfind("data");
        if (in_program_folder != std::string::npos)
            found = lower.find("data", in_program_folder + 4);
    }
    // No "data" at all: the path itself behind the language folder, which names no file.
    const std::string rest = found == std::string::npos ? "/" + lower : lower.substr(found + 4);
    return "data/" + skin_language() + rest;
}

} // namespace tarvo::vexlo
