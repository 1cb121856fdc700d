#pragma once
// A program folder of a test's own: the program linked in (copied where a link cannot be made).
#include <filesystem>
#include <system_error>

inline void link_program_into(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::error_code linked;
    std::filesystem::create_hard_link(program, folder / program.filename(), linked);
    if (linked)
        std::filesystem::copy_file(program, folder / program.filename());
}
