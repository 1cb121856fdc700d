/*
 * Splits a path at its last separator, so that folder and file name joined give the path back.
 */
#include "vexlo/paths/path_utils.h"

namespace tarvo::vexlo {

namespace {
size_t name_start(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}
} // namespace

std::string path_folder(const std::string& path) { return path.substr(0, name_start(path)); }

std::string path_file_name(const std::string& path) { return path.substr(name_start(path)); }

std::string path_stem(const std::string& path) {
    std::string name = path_file_name(path);
    // Searching the name alone ignores dots in folders; "a.tar.gz" gives "a.tar" and ".cfg" an
    // empty stem.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace tarvo::vexlo
