#include "platform/host_path.h"

#include "platform/code_page.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>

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

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A folder's entries by their folded narrow names, each the smallest host name that
// folds to it, so the choice does not depend on the order the folder lists them in.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{}; // the status change time, which no one can set back
    std::unordered_map<std::string, std::string> names;
};

// The entry's name in the code page, folded, into `out` (reused between entries); false for a
// name the code page cannot hold. Most names are plain ASCII, which is its own code page.
bool fold_entry_name(std::string_view name, std::string& out) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(name);
    } else {
        bool lossy = false;
        out = cp1251::from_utf8(name, &lossy);
        if (lossy)
            return false;
    }
    for (char& c : out)
        c = fold_case_cp1251(c);
    return true;
}

// Calls visit(host name, folded name) for each entry of the folder the code page can name.
template <class Visit>
void for_each_folded_entry(const std::string& dir, Visit visit) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d)
        return;
    std::string folded_name;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        if (fold_entry_name(name, folded_name))
            visit(name, folded_name);
    }
}

Listing read_listing(const std::string& dir) {
    Listing listing;
    for_each_folded_entry(dir, [&listing](std::string_view name, const std::string& folded_name) {
        std::string& best = listing.names[folded_name];
        if (best.empty() || name < best)
            best = name;
    });
    return listing;
}

// The smallest host name in the folder that folds to the name, read straight from the folder for
// a folder whose listing is not kept.
std::string scan_folded(const std::string& dir, const std::string& folded_name) {
    std::string best;
    for_each_folded_entry(dir, [&](std::string_view name, const std::string& entry_folded) {
        if (entry_folded == folded_name && (best.empty() || name < best))
            best = name;
    });
    return best;
}

// Missing names are looked for again and again (a language's copy of a file before the common
// one, an image's alpha companions), so folder listings are kept while the folder stays as it
// was. A folder changed in the last seconds is read afresh every time: a change within the
// file system's timestamp resolution would leave its times as they were.
std::string find_folded(const std::string& dir, const std::string& folded_name) {
    static std::mutex guard;
    static std::unordered_map<std::string, Listing> listings;
    struct stat st;
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0)
        return {};
    const auto same_time = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    const auto same = [&st, &same_time](const Listing& l) {
        return l.device == st.st_dev && l.inode == st.st_ino && same_time(l.modified, st.st_mtim) &&
               same_time(l.changed, st.st_ctim);
    };
    const auto lookup = [&folded_name](const Listing& l) {
        const auto it = l.names.find(folded_name);
        return it == l.names.end() ? std::string() : it->second;
    };
    {
        std::lock_guard lock(guard);
        const auto it = listings.find(dir);
        if (it != listings.end() && same(it->second))
            return lookup(it->second);
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr time_t settle_seconds = 2;
    if (std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) + settle_seconds >= now.tv_sec)
        return scan_folded(dir, folded_name);
    Listing listing = read_listing(dir);
    std::string found = lookup(listing);
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = st.st_mtim;
    listing.changed = st.st_ctim;
    std::lock_guard lock(guard);
    listings[dir] = std::move(listing);
    return found;
}

} // namespace

char fold_case_cp1251(char c) { return static_cast<char>(fold_table[static_cast<unsigned char>(c)]); }

std::string fold_case_cp1251(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = fold_case_cp1251(c);
    return out;
}

std::string exact_host_path(std::string_view windows_name) {
    std::string exact = cp1251::to_utf8(windows_name);
    for (char& c : exact)
        if (c == '\\')
            c = '/';
    return exact;
}

std::string host_path(std::string_view windows_name) {
    std::string exact = exact_host_path(windows_name);
    if (exact.empty() || exists(exact))
        return exact;

    // Walk the components of the narrow name; `out` is the host path so far.
    std::string narrow(windows_name);
    for (char& c : narrow)
        if (c == '\\')
            c = '/';
    std::string out;
    size_t pos = 0;
    // Whether the next component's host name is `exact`, known to be missing.
    bool exact_next = false;
    // A missing name is mostly a file about to be made in a folder that is there as named: then
    // only its last component is looked for, not every folder on the way.
    const size_t last_slash = narrow.rfind('/');
    if (last_slash != std::string::npos && last_slash > 0) {
        const size_t host_slash = exact.rfind('/');
        out = exact.substr(0, host_slash);
        if (exists(out)) {
            out += '/';
            pos = last_slash + 1;
            exact_next = true;
        } else {
            out.clear();
        }
    }
    if (pos == 0 && narrow[0] == '/') {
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
                if (exact_next || !exists(out + name)) {
                    std::string found = find_folded(out, fold_case_cp1251(part));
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
        exact_next = false;
        pos = end + 1;
    }
    return out;
}

std::string narrow_path(std::string_view host) { return cp1251::from_utf8(host); }

std::string shown_path(std::string_view name) {
    std::string shown(name);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

} // namespace platform
