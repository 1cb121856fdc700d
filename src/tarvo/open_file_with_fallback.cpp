#include "tarvo/open_file_with_fallback.h"

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/state_folder.h"
#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "tarvo/paths.h"

#include <string>

namespace tarvo {
namespace {

constexpr int unique_name_tries = 101;

std::string base36(int n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n > 0);
    return digits;
}

bool try_folder(File& file, std::string folder, std::string_view name, std::string_view ext, int mode,
                std::string* opened) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
        folder += '\\';
    const std::string path = folder + std::string(name) + std::string(ext);
    if ((mode & (open_mode::out | open_mode::trunc)) && platform::path_exists(path)) {
        const std::string backup = folder + std::string(name) + ".prev" + std::string(ext);
        platform::delete_file(backup);
        platform::move_file(path, backup);
    }
    if (file.open(path.c_str(), mode)) {
        if (opened)
            *opened = path;
        return true;
    }
    if (mode & open_mode::in)
        return false;
    for (int n = 1; n <= unique_name_tries; ++n) {
        if (n > 1)
            default_info_channel.entry() << "can't create unique file, trying again" << std::endl;
        const std::string unique = folder + std::string(name) + "_" + base36(n) + std::string(ext);
        if (file.open(unique.c_str(), mode)) {
            if (opened)
                *opened = unique;
            return true;
        }
    }
    return false;
}

} // namespace

bool open_file_with_fallback(File& file, const char* path, int mode, std::string* opened) {
    if (file.is_open() || !path)
        return false;
    CharRange dir, name, ext;
    split_path(CharRange::from_c_string(path), dir, name, ext);
    const bool reading = (mode & open_mode::in) != 0;

    if (!dir.empty()) {
        if (try_folder(file, std::string(dir.view()), name.view(), ext.view(), mode, opened))
            return true;
        if (reading)
            return false;
    }
    if (reading) {
        PathBuffer module;
        if (module_file_path(module) == 0)
            return false;
        const int cut = module.find_last_of("\\/");
        const std::string folder = cut < 0 ? std::string() : module.str().substr(0, size_t(cut) + 1);
        return try_folder(file, folder, name.view(), ext.view(), mode, opened);
    }
    // The program's folder is read-only to the program: the per-user state folder, the per-user data
    // folder, then (a read-only home) a folder of the account's own in the temporary folder, made
    // only then. Never the temporary folder itself, where any account may have put a file or a
    // link by that name.
    const auto try_base = [&](const std::string& base) {
        if (base.empty())
            return false;
        const std::string folder = base + "\\" + std::string(name.view());
        // A folder left by an earlier run is as good as a new one.
        return create_parent_directories((folder + "\\").c_str()) &&
               try_folder(file, folder, name.view(), ext.view(), mode, opened);
    };
    if (try_base(platform::narrow_path(platform::user_state_folder())) || try_base(application_data_path().str()))
        return true;
    const std::string own_temp = platform::own_temp_folder("verdel-state-");
    return !own_temp.empty() && try_base(platform::narrow_path(own_temp));
}

} // namespace tarvo
