#pragma once
// A program folder of a test's own: the program linked in (copied where a link cannot be made).
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "support/temp_dir.h"

inline void link_program_into(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::error_code linked;
    std::filesystem::create_hard_link(program, folder / program.filename(), linked);
    if (linked)
        std::filesystem::copy_file(program, folder / program.filename());
}

// A program folder of a run's own, the program linked in beside the data set it reads, so that
// what the program writes is this run's alone.
inline std::filesystem::path private_program_folder(const TempDir& work, const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(work.path()) / "program";
    link_program_into(program, folder);
    for (const char* data : {"main.pak", "xml.pak", "data"})
        fs::create_symlink(program.parent_path() / data, folder / data);
    return folder;
}

// Waits up to `minutes` for the game started on PROFILES' folder to log its profile in, which the
// main menu does by itself for the only profile.
inline bool wait_for_profile_logged_in(const std::filesystem::path& profiles, int minutes = 2) {
    for (int waited = 0; waited < minutes * 600; ++waited) {
        if (std::filesystem::exists(profiles / "last_logged_user.dat"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}
