#pragma once
// The data builder's recipe files: plain text, one recipe per line, words
// separated by blanks, "key=value" words as named parameters, "#" and a blank
// start a comment to the end of the line. Every failure names the file and the line.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace databuild {

struct Recipe {
    std::string file;
    int line = 0;
    std::vector<std::string> words;          // the positional words, in order
    std::map<std::string, std::string> keys; // the key=value words

    // A positional word; throws when the recipe has fewer.
    const std::string& word(size_t index) const;
    // A named parameter, or `fallback` when absent.
    std::string key(const std::string& name, const std::string& fallback = "") const;
    double number(const std::string& name, double fallback) const;
    // "Failure in file:line: message", for the builder's error report.
    std::runtime_error error(const std::string& message) const;
};

// Every recipe of a file, in file order; throws when the file cannot be read.
std::vector<Recipe> read_recipes(const std::string& path);

// A whole file as bytes; throws when it cannot be read.
std::string read_file(const std::string& path);
// Writes bytes, making missing folders; throws when it cannot.
void write_file(const std::string& path, const std::string& bytes);

// Parses "WxH"; throws through the recipe when malformed.
void parse_size(const Recipe& recipe, const std::string& text, int& width, int& height);
double parse_number(const Recipe& recipe, const std::string& text);

} // namespace databuild
