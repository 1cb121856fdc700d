/*
 * Resolves the section:offset addresses in a crash report to function names and source lines,
 * using a linker map file. GetMapFileLines picks and reads the file, and ReplaceWithMapSymbols
 * parses its text into two sorted tables, then scans the report and rewrites it in place. An
 * address is matched to the nearest entry at or below it, so one inside a function is shown as the
 * name plus a distance.
 */
#include "kavo/app/crash_catcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <cxxabi.h>

#include "kavo/common.h"

namespace Kavo {

namespace {

using MapAddress = std::pair<uint32_t, uint32_t>;

struct LineEntry {
    std::string file;
    int line = 0;
};

// Keys sort by segment, then offset, which FindBelow relies on. A repeated address keeps the entry
// read last.
struct MapSymbols {
    std::map<MapAddress, std::string> symbols;
    std::map<MapAddress, LineEntry> lines;
};

// A longer line stops the parsing; entries gathered up to there are still used.
constexpr size_t MaxMapLine = 4095;

MapSymbols ReadMapSymbols(const std::string& mapText) {
    MapSymbols map;
    std::istringstream in(mapText);
    std::string line;
    std::string sourceFile;
    bool sourceOpen = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > MaxMapLine)
            break;
        uint32_t segment = 0;
        uint32_t offset = 0;
        // A symbol row has fixed columns: segment at 1 to 4, colon at 5, offset at 6 to 13, name
        // from 21 up to the next blank. The size test makes the fixed indexes valid.
        if (line.size() > 22 && line[5] == ':') {
            const size_t blank = line.find(' ', 21);
            if (CrashCatcher::ParseHex(line, 1, 4, segment) && CrashCatcher::ParseHex(line, 6, 8, offset) &&
                line[20] == ' ' && blank != std::string::npos)
                map.symbols[{segment, offset}] = line.substr(21, blank - 21);
        } else if (line.rfind("Line numbers", 0) == 0) {
            // "Line numbers for a.obj(src\a.cpp) segment .text" gives "src\a.cpp". Without an
            // opening bracket the text is taken from the start of the line, without a closing one
            // to its end.
            const size_t open = line.find('(');
            const size_t start = open == std::string::npos ? 0 : open + 1;
            const size_t close = line.rfind(')');
            sourceFile =
                line.substr(start, close == std::string::npos || close < start ? std::string::npos : close - start);
            sourceOpen = true;
        } else if (sourceOpen && line.size() == 80) {
            // Four entries of 20 characters: "    12 0001:00000010" has the line number in columns
            // 0 to 5, the segment at 7 and the offset at 12. An entry that fails to parse is
            // skipped alone.
            for (size_t entry = 0; entry < 4; ++entry) {
                const size_t at = entry * 20;
                if (CrashCatcher::ParseHex(line, at + 7, 4, segment) &&
                    CrashCatcher::ParseHex(line, at + 12, 8, offset))
                    map.lines[{segment, offset}] = {sourceFile, std::atoi(line.substr(at, 6).c_str())};
            }
        }
    }
    return map;
}

// The entry with the greatest address not above `address`, in the same segment.
template <typename Value>
const std::pair<const MapAddress, Value>* FindBelow(const std::map<MapAddress, Value>& entries, MapAddress address) {
    auto it = entries.upper_bound(address);
    if (it == entries.begin())
        return nullptr;
    --it;
    // The entry before may belong to a lower segment, where a difference of offsets would mean
    // nothing.
    return it->first.first == address.first ? &*it : nullptr;
}

std::string Demangled(const std::string& name) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied and freed here; free accepts
    // the null of a failure, and the name then stays as it was.
    char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain != nullptr ? plain : name;
    std::free(plain);
    return out;
}

} // namespace

void CrashCatcher::ReplaceWithMapSymbols(std::string& report, const std::string& mapText) {
    const MapSymbols map = ReadMapSymbols(mapText);
    if (map.symbols.empty())
        return;
    size_t colon = report.find(':');
    while (colon != std::string::npos) {
        size_t resume = colon + 1;
        uint32_t segment = 0;
        uint32_t offset = 0;
        // The first test keeps colon - 4 from wrapping below zero. With a symbol at 0001:00001200,
        // "0001:00001234" becomes the name plus "+0x34".
        if (colon >= 4 && ParseHex(report, colon - 4, 4, segment) && ParseHex(report, colon + 1, 8, offset)) {
            const MapAddress address{segment, offset};
            if (const auto* symbol = FindBelow(map.symbols, address)) {
                std::string name = Demangled(symbol->second);
                if (offset != symbol->first.second)
                    name += StrFormat("+0x%X", offset - symbol->first.second);
                if (const auto* line = FindBelow(map.lines, address))
                    name += StrFormat("\r\n    %s line %d +0x%X", line->second.file.c_str(), line->second.line,
                                      offset - line->first.second);
                // 13 is four digits, the colon and eight digits. The search resumes behind the
                // inserted text, so colons in names such as "A::b" or in file paths are not
                // examined.
                report.replace(colon - 4, 13, name);
                resume = colon - 4 + name.size();
            }
        }
        colon = report.find(':', resume);
    }
}

void CrashCatcher::GetMapFileLines(std::string& report) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path first;
    // Directory order is unspecified, so the smallest path is chosen to give the same file each
    // time. With the error code, a folder that can't be opened gives an empty loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file(error) && path.extension() == ".map" && (first.empty() || path < first))
            first = path;
    }
    if (first.empty())
        return;
    std::ifstream in(first, std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    ReplaceWithMapSymbols(report, text.str());
}

} // namespace Kavo
