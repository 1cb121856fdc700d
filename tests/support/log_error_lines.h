#pragma once
// The error entries of a program's log file.
#include <sstream>
#include <string>
#include <vector>

// The first line of every error entry: an entry starts with its channel in brackets and then its level word.
inline std::vector<std::string> log_error_lines(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t close = line.find(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos && line.compare(close, 8, "] error:") == 0)
            errors.push_back(line);
    }
    return errors;
}
