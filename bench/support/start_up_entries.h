#pragma once
// The files the start-up opens, read from the built data set's archives as the game reads them: each
// entry's bytes unscrambled, found by name in any letter case and with either separator.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"

namespace bench {

struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::string FoldedName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c == '\\' ? '/' : char(std::tolower(c)); });
    return name;
}

// The entries of `list` (one name a line, '#' lines are notes) whose names end in `extension`, in the
// list's order, from the archives; empty when an archive or an entry is missing.
inline std::vector<ArchiveEntry> StartUpEntries(const std::string& list, const std::vector<std::string>& archives,
                                                const std::string& extension) {
    std::vector<std::pair<std::vector<uint8_t>, Kavo::PakTable>> packs;
    for (const std::string& path : archives) {
        std::ifstream in(path, std::ios::binary);
        auto& [bytes, table] = packs.emplace_back();
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!Kavo::ReadPakTable(bytes.data(), bytes.size(), table))
            return {};
    }
    std::vector<ArchiveEntry> entries;
    std::ifstream names(list);
    for (std::string name; std::getline(names, name);) {
        if (name.empty() || name[0] == '#' || !name.ends_with(extension))
            continue;
        bool found = false;
        for (const auto& [bytes, table] : packs)
            for (const Kavo::PakTableRecord& r : table.mRecords)
                if (!found && FoldedName(r.mName) == FoldedName(name)) {
                    found = true;
                    ArchiveEntry& e = entries.emplace_back();
                    e.name = name;
                    e.bytes.assign(bytes.begin() + r.mOffset, bytes.begin() + r.mOffset + r.mSize);
                    Kavo::PakScramble(e.bytes.data(), e.bytes.size());
                }
        if (!found)
            return {};
    }
    return entries;
}

} // namespace bench
