#include "platform/host_path.h"

#include "platform/code_page.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <memory>

namespace platform {
namespace {

constexpr std::array<unsigned char, 256> make_fold_table() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    // The Cyrillic capitals outside the А..Я block and their small letters.
    constexpr unsigned char pairs[][2] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
        {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto& p : pairs)
        t[p[0]] = p[1];
    return t;
}
constexpr std::array<unsigned char, 256> fold_table = make_fold_table();

std::string folded(std::string_view narrow) {
    std::string out(narrow);
    for (char& c : out)
        c = fold_case_cp1251(c);
    return out;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name matches `folded_name` case-insensitively; the
// smallest such name when several do, so the choice does not depend on the
// order the directory lists them in. Empty when none does.
std::string find_folded(const std::string& dir, const std::string& folded_name) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d)
        return {};
    std::string best;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        bool lossy = false;
        const std::string narrow = cp1251::from_utf8(name, &lossy);
        if (lossy || narrow.size() != folded_name.size())
            continue;
        if (folded(narrow) != folded_name)
            continue;
        if (best.empty() || name < best)
            best = name;
    }
    return best;
}

} // namespace

char fold_case_cp1251(char c) { return static_cast<char>(fold_table[static_cast<unsigned char>(c)]); }

std::string host_path(std::string_view windows_name) {
    std::string exact = cp1251::to_utf8(windows_name);
    for (char& c : exact)
        if (c == '\\')
            c = '/';
    if (exact.empty() || exists(exact))
        return exact;

    // Walk the components of the narrow name; `out` is the host path so far.
    std::string narrow(windows_name);
    for (char& c : narrow)
        if (c == '\\')
            c = '/';
    std::string out;
    size_t pos = 0;
    if (narrow[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool matching = true;
    while (pos <= narrow.size()) {
        size_t end = narrow.find('/', pos);
        if (end == std::string::npos)
            end = narrow.size();
        const std::string_view part = std::string_view(narrow).substr(pos, end - pos);
        const bool last = end == narrow.size();
        if (!part.empty()) {
            std::string name = cp1251::to_utf8(part);
            if (matching && part != "." && part != "..") {
                std::string candidate = out + name;
                if (!exists(candidate)) {
                    std::string found = find_folded(out, folded(part));
                    if (found.empty())
                        matching = false;
                    else
                        name = std::move(found);
                }
            }
            out += name;
            if (!last)
                out += '/';
        }
        pos = end + 1;
    }
    return out;
}

std::string narrow_path(std::string_view host) { return cp1251::from_utf8(host); }

} // namespace platform
