/*
 * Asks the platform layer for folders and the program's path, turned into narrow text, and cuts
 * paths into directory, name and extension. The calls that fill a buffer return its length, so 0
 * tells the caller that the path is empty. A ScopedModuleFilePath replaces the path
 * module_file_path gives while it lives.
 */
#include "tarvo/paths.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace tarvo {
namespace {

const std::string* module_path_override = nullptr;

} // namespace

PathBuffer special_folder_path(int folder) {
    PathBuffer buffer;
    if (folder == folder_application_data || folder == folder_local_application_data ||
        folder == folder_common_application_data)
        buffer.assign(platform::narrow_path(platform::user_data_folder()).c_str());
    return buffer;
}

PathBuffer application_data_path() { return special_folder_path(folder_application_data); }

int application_data_path(PathBuffer& buffer) {
    buffer = application_data_path();
    return buffer.length();
}

int temp_path(PathBuffer& buffer) {
    buffer.assign(platform::narrow_path(platform::temp_folder()).c_str());
    return buffer.length();
}

int module_file_path(PathBuffer& buffer) {
    buffer.assign(module_path_override ? module_path_override->c_str()
                                       : platform::narrow_path(platform::executable_path()).c_str());
    return buffer.length();
}

PathBuffer short_path(std::wstring_view wide_path) {
    PathBuffer buffer;
    buffer.append(platform::cp1251::to_narrow(wide_path));
    return buffer;
}

// "C:\app\run.log" gives "C:\app", "run" and ".log"; the last separator belongs to no part. All
// three ranges point into the caller's text, which must outlive them.
void split_path(CharRange path, CharRange& directory, CharRange& name, CharRange& extension) {
    const int cut = path.find_last_of("\\/");
    // size_t(0) picks the length constructor, since a plain 0 could also be a null end pointer.
    directory = cut < 0 ? CharRange(path.first(), size_t(0)) : CharRange(path.first(), size_t(cut));
    const CharRange whole_name(cut < 0 ? path.first() : path.first() + cut + 1, path.end());
    const int dot = whole_name.find_last_of("./\\");
    if (dot >= 0 && whole_name.first()[dot] == '.') {
        name = CharRange(whole_name.first(), size_t(dot));
        extension = CharRange(whole_name.first() + dot, whole_name.end());
    } else {
        name = whole_name;
        extension = CharRange(whole_name.end(), size_t(0));
    }
}

std::string to_lower_copy(std::string_view text, const std::locale& locale) {
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    std::string out(text);
    for (char& c : out)
        c = ctype.tolower(c);
    return out;
}

ScopedModuleFilePath::ScopedModuleFilePath(std::string path) : path_(std::move(path)), previous_(module_path_override) {
    module_path_override = &path_;
}

// Nested overrides have to end in reverse order, or a pointer to a destroyed path_ would be put
// back.
ScopedModuleFilePath::~ScopedModuleFilePath() { module_path_override = previous_; }

} // namespace tarvo
