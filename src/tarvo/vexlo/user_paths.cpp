#include "tarvo/vexlo/user_paths.h"

#include "tarvo/path_buffer.h"
#include "tarvo/paths.h"
#include "tarvo/vexlo/skin.h"

namespace tarvo::vexlo {

namespace {

// The program file's folder with its trailing separator.
std::string process_path() {
    PathBuffer buffer;
    if (module_file_path(buffer) == 0)
        return {};
    const std::string full = buffer.terminate();
    const size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

} // namespace

std::string language_data_path(const std::string& path) {
    const std::string lower = to_lower_copy(path, std::locale::classic());
    size_t found = lower.find("data");
    if (found != 0) {
        const size_t in_program_folder = process_path().rfind("data");
        if (in_program_folder != std::string::npos)
            found = lower.find("data", in_program_folder + 4);
    }
    // No "data" at all: the path itself behind the language folder, which names no file.
    const std::string rest = found == std::string::npos ? "/" + lower : lower.substr(found + 4);
    return "data/" + skin_language() + rest;
}

} // namespace tarvo::vexlo
