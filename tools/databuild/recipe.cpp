/*
 * Reads the builder's line-based text files and holds the file and number helpers around them.
 * read_recipes loads the whole file through read_file, cuts comments, and sorts each line's words
 * into positional ones and key=value pairs. Each Recipe carries its path and line number, which
 * its error method puts before the message, so the accessors and parsers can report the place of a
 * bad value.
 */
#include "recipe.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace databuild {

const std::string& Recipe::word(size_t index) const {
    if (index >= words.size())
        throw error("expected at least " + std::to_string(index + 1) + " words");
    return words[index];
}

std::string Recipe::key(const std::string& name, const std::string& fallback) const {
    const auto it = keys.find(name);
    return it == keys.end() ? fallback : it->second;
}

double Recipe::number(const std::string& name, double fallback) const {
    const auto it = keys.find(name);
    return it == keys.end() ? fallback : parse_number(*this, it->second);
}

// Builds the exception without throwing it, so callers write "throw r.error(...)". The text comes
// out like "fx.txt:3: bad number '3px'".
std::runtime_error Recipe::error(const std::string& message) const {
    return std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

std::vector<Recipe> read_recipes(const std::string& path) {
    std::istringstream in(read_file(path));
    std::vector<Recipe> recipes;
    std::string text;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, text); ++number) {
        // A comment is "#" followed by a blank or the line's end; "#rrggbb" is a word.
        for (size_t at = 0; (at = text.find('#', at)) != std::string::npos; ++at)
            if (at + 1 == text.size() || text[at + 1] == ' ' || text[at + 1] == '\t' || text[at + 1] == '\r') {
                // In "tint #ff8800 # warm" the first # is followed by a letter and stays; the
                // second is followed by a space, so the text is cut there.
                text.resize(at);
                break;
            }
        std::istringstream words(text);
        Recipe recipe{path, number, {}, {}};
        for (std::string word; words >> word;) {
            // The first = splits the word: "a=b=c" gives key a with value "b=c". A word starting
            // with = stays positional, and a repeated key keeps its last value.
            const size_t equals = word.find('=');
            if (equals != std::string::npos && equals > 0)
                recipe.keys[word.substr(0, equals)] = word.substr(equals + 1);
            else
                recipe.words.push_back(word);
        }
        if (!recipe.words.empty() || !recipe.keys.empty())
            recipes.push_back(std::move(recipe));
    }
    return recipes;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing here brings out errors on data still buffered, which the stream's destructor would
    // swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

void parse_size(const Recipe& recipe, const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it can't use, so comparing where it stopped with the
    // expected end refuses trailing text: "64x32" passes, "64x32px" doesn't. Both sides must lie
    // in 1 to 4096.
    if (x == std::string::npos || std::from_chars(text.data(), text.data() + x, width).ptr != text.data() + x ||
        std::from_chars(text.data() + x + 1, end, height).ptr != end || width < 1 || height < 1 || width > 4096 ||
        height > 4096)
        throw recipe.error("bad size '" + text + "' (WxH expected)");
}

double parse_number(const Recipe& recipe, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be consumed, so "3px" fails, and so does "+5", as from_chars takes no
    // plus sign. The decimal separator is a point whatever the locale.
    if (text.empty() || std::from_chars(text.data(), end, value).ptr != end)
        throw recipe.error("bad number '" + text + "'");
    return value;
}

} // namespace databuild
