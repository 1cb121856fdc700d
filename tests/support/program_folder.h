#pragma once
// A program folder of a test's own: the program linked in (copied where a link cannot be made).
#include <filesystem>
#include <system_error>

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
