/*
 * Rebuilds one command-line string from the argument list that Linux exposes under /proc. If that
 * cannot be read, the loop finds nothing and the result is empty.
 */
#include "platform/command_line.h"

#include <fstream>
#include <iterator>

#include "platform/code_page.h"

namespace platform {

std::string join_command_line(const std::vector<std::string>& utf8_arguments) {
    std::string line;
    for (const std::string& argument : utf8_arguments) {
        if (!line.empty())
            line += ' ';
        const std::string narrow = cp1251::from_utf8(argument);
        // Quoting an empty argument keeps it visible: a, an empty one and b join as a "" b.
        if (narrow.empty() || narrow.find_first_of(" \t") != std::string::npos)
            line += '"' + narrow + '"';
        else
            line += narrow;
    }
    return line;
}

std::string command_line() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < raw.size()) {
        // Arguments are separated by NUL bytes, so two in a row yield an empty argument, which is
        // kept.
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return join_command_line(arguments);
}

} // namespace platform
