#pragma once
// A program folder of a run's own, the program linked in beside the data set it reads, so that
// the log the program writes in its folder is this run's alone.
#include <filesystem>
#include <system_error>

#include "support/temp_dir.h"

inline std::filesystem::path private_program_folder(const TempDir& work, const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(work.path()) / "program";
    fs::create_directories(folder);
    std::error_code linked;
    fs::create_hard_link(program, folder / program.filename(), linked);
    if (linked)
        fs::copy_file(program, folder / program.filename());
    for (const char* data : {"main.pak", "xml.pak", "data"})
        fs::create_symlink(program.parent_path() / data, folder / data);
    return folder;
}
