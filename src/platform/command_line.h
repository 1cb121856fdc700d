#pragma once
// Stand-in for the process's command-line text: the program's arguments joined back with
// blanks, an argument holding a blank or a tab (or an empty one) put in double quotes.
// Windows-1251, as the ANSI text was.
#include <string>
#include <vector>

namespace platform {

std::string join_command_line(const std::vector<std::string>& utf8_arguments);
// This process's command line, read from the system; empty when it cannot be read.
std::string command_line();

} // namespace platform
