// The skin language's data paths, apart from the user paths, so that a reader that needs only
// those does not bring in the skins.
#include <locale>
#include <string>

#include "vexlo/app/user_paths.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

using Lowering = std::ctype<char>;

// Where "data" starts in `path` at `from` or later, in any case; npos when nowhere.
size_t find_data(const std::string& path, size_t from, const Lowering& lowering) {
    static constexpr char word[] = "data";
    for (size_t at = from; at < path.size() && path.size() - at >= 4; ++at) {
        size_t matched = 0;
        while (matched < 4 && lowering.tolower(path[at + matched]) == word[matched])
            ++matched;
        if (matched == 4)
            return at;
    }
    return std::string::npos;
}

} // namespace

std::string language_data_path(const std::string& path) {
    // Every picture lookup asks for it: one string, the rest of the path lowered in place.
    const Lowering& lowering = std::use_facet<Lowering>(std::locale::classic());
    size_t found = find_data(path, 0, lowering);
    if (found != 0) {
        const std::string& process = process_path();
        const size_t in_program_folder = (process.empty() ? program_folder() : process).rfind("data");
        if (in_program_folder != std::string::npos)
            found = find_data(path, in_program_folder + 4, lowering);
    }
    const std::string& language = skin_language();
    // No "data" at all: the path itself behind the language folder, which names no file.
    const size_t rest = found == std::string::npos ? 0 : found + 4;
    std::string result;
    result.reserve(6 + language.size() + path.size() - rest);
    result.append("data/").append(language);
    if (found == std::string::npos)
        result += '/';
    // Lowered in place, the whole rest at once.
    const size_t lowered = result.size();
    result.append(path, rest);
    lowering.tolower(result.data() + lowered, result.data() + result.size());
    return result;
}

} // namespace tarvo::vexlo
