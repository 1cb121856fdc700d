/*
 * Lets marked constants take new values from edited source text while the program runs.
 * FindMarkers collects marker blocks from memory and groups them by source path and sequence
 * number. Reparse walks the files flagged as registered, and ParseFile pairs each marked
 * expression with the next marker of the same line and stores the parsed value in that block's
 * record. Register flags a file only if the block's marker has already been entered, so markers
 * have to be found before blocks are registered. The free functions at the end work on the one
 * table of the process.
 */
#include "kavo/app/mod_val.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/paths.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_image.h"

namespace Kavo {
namespace {

// If this array itself lies in scanned memory it is a hit too, but the zero right after it gives
// an empty text, which ModValParseLineCol rejects.
constexpr char kPrefix[] = "KAVOMODVAL";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
// The state byte and the four record bytes that stand before the prefix; a hit minus this is the
// block's address, the key of its record.
constexpr size_t kBlockHeader = 5;
// A source line with its line end must fit in 8191 characters: fgets would return a longer one in
// pieces, and ParseFile counts each piece as a line.
constexpr int kMaxLine = 8192;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Falls back to the platform's box when there is no application object, so a table can report
// errors without one.
void ShowBox(const std::string& text, const std::string& caption, unsigned flags) {
    if (gKavoApp != nullptr)
        gKavoApp->MsgBox(text, caption, flags);
    else
        platform::message_box(text, caption, flags);
}

// The scan reads the constant data of the whole program, between and across its objects, which
// the address checker would take for overflows of single objects: it looks at plain bytes.
__attribute__((no_sanitize("address"))) const uint8_t* FindPrefix(const uint8_t* from, const uint8_t* end) {
    // The last position tried is the one where the whole prefix still fits before `end`.
    for (; from + kPrefixLength <= end; ++from) {
        size_t i = 0;
        while (i < kPrefixLength && from[i] == static_cast<uint8_t>(kPrefix[i]))
            ++i;
        if (i == kPrefixLength)
            return from;
    }
    return nullptr;
}

// The zero-terminated text from `from`, cut at the end of the range.
__attribute__((no_sanitize("address"))) std::string TextAt(const uint8_t* from, const uint8_t* end) {
    std::string text;
    while (from < end && *from != 0)
        text.push_back(static_cast<char>(*from++));
    return text;
}

// Tries a known name first, then a decimal or 0x number that must be followed directly by ')'. An
// unknown name falls through to the number scan, which stops at its first letter and fails.
// `value` is 0 on failure.
bool ParseInt(const char* text, int32_t& value, const std::map<std::string, int32_t>& named) {
    value = 0;
    if (IsLetter(text[0]) || text[0] == '_') {
        size_t n = 0;
        while (IsLetter(text[n]) || IsDigit(text[n]) || text[n] == '_')
            ++n;
        const auto found = named.find(std::string(text, n));
        if (found != named.end()) {
            value = found->second;
            return true;
        }
    }
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* digits = p;
    uint32_t number = 0;
    int base = 10;
    for (;; ++p) {
        const char c = *p;
        // The x counts only as the second character after a leading 0. In "0x1F)" the 0 is read as
        // a decimal digit, x switches the base, then 1 and F give 1 * 16 + 15 = 31.
        if (p == digits + 1 && number == 0 && (c == 'x' || c == 'X') && base == 10) {
            base = 16;
            continue;
        }
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Unsigned arithmetic wraps modulo 2^32 instead of overflowing, so 0xFFFFFFFF is accepted
        // and becomes -1.
        number = number * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    // Refuses an empty number, a bare "0x" and anything not closed by ')'. This is what makes
    // "1.5)" fail here, at the point, and reach the floating-point parser.
    if (p == digits || *p != ')' || (base == 16 && p == digits + 2))
        return false;
    // Negating while still unsigned lets -2147483648 through without signed overflow.
    value = static_cast<int32_t>(negative ? 0u - number : number);
    return true;
}

// Where a source line stands between two lines: in code, or inside one of these.
enum class Within { Code, Quote, LineComment, BlockComment };

} // namespace

// Works backwards from the end: "src/a.cpp12,340" gives second 340, first 12 and leaves
// "src/a.cpp". Every digit directly before the first number is taken into it, so the path must not
// end in a digit.
bool ModValParseLineCol(std::string& text, int& first, int& second) {
    size_t i = text.size();
    const size_t end = i;
    while (i > 0 && IsDigit(text[i - 1]))
        --i;
    const size_t secondStart = i;
    if (secondStart == end || i == 0 || text[i - 1] != ',')
        return false;
    --i;
    const size_t comma = i;
    while (i > 0 && IsDigit(text[i - 1]))
        --i;
    // Either there are no digits before the comma, or the digits begin the text and no path is
    // left.
    if (i == comma || i == 0)
        return false;
    // Both numbers are read before the resize below cuts them off; atoi stops by itself at the
    // comma.
    first = std::atoi(text.c_str() + i);
    second = std::atoi(text.c_str() + secondStart);
    text.resize(i);
    return true;
}

// Looks names up in the process-wide table, whereas ParseFile uses the names of the table it runs
// on.
bool ModValParseInt(const char* text, int32_t& value) {
    return ParseInt(text, value, ModValGlobal().NamedIntegers());
}

// Accepts an optional minus, at least one digit, an optional fraction and an optional f, then
// requires ')'. "-2.5f)" gives 2 + 5 * 0.1, negated to -2.5; ".5)" and "1e3)" are refused. `value`
// is 0 on failure.
bool ModValParseDouble(const char* text, double& value) {
    value = 0.0;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* digits = p;
    double number = 0.0;
    while (IsDigit(*p))
        number = number * 10 + (*p++ - '0');
    if (p == digits)
        return false;
    if (*p == '.') {
        double weight = 0.1;
        for (++p; IsDigit(*p); ++p, weight /= 10)
            number += (*p - '0') * weight;
    }
    if (*p == 'f')
        ++p;
    if (*p != ')')
        return false;
    value = negative ? -number : number;
    return true;
}

// Reads up to the closing quote and does not look at what follows it. Only the four escapes below
// are known; any other fails the whole string, and `value` is empty after every failure.
bool ModValParseString(const char* text, std::string& value) {
    value.clear();
    if (*text != '"')
        return false;
    for (const char* p = text + 1; *p != 0; ++p) {
        if (*p == '"')
            return true;
        if (*p != '\\') {
            value.push_back(*p);
            continue;
        }
        // A backslash as the last character brings the terminating zero here, and the default case
        // returns before the loop could step past it.
        switch (*++p) {
        case '"': value.push_back('"'); break;
        case '\\': value.push_back('\\'); break;
        case 'n': value.push_back('\n'); break;
        case 't': value.push_back('\t'); break;
        default: value.clear(); return false;
        }
    }
    // The text ended without a closing quote, so the part collected so far is dropped.
    value.clear();
    return false;
}

// Built on the first call, so it can be used during static initialisation of other source files.
ModValTable& ModValGlobal() {
    static ModValTable table;
    return table;
}

// Markers keep plain pointers into the range, so the memory must outlive their use as keys.
// Entering a range again overwrites equal sequence numbers and leaves a file's registered flag
// alone.
bool ModValTable::FindMarkers(const void* start, size_t length) {
    const auto* begin = static_cast<const uint8_t*>(start);
    const uint8_t* end = begin + length;
    bool entered = false;
    for (const uint8_t* hit = FindPrefix(begin, end); hit != nullptr; hit = FindPrefix(hit + 1, end)) {
        std::string text = TextAt(hit + kPrefixLength, end);
        int sequence = 0;
        int line = 0;
        // A hit in the first five bytes has no room for a block header, and its block address
        // would lie before the range. A successful parse also strips the numbers, leaving `text`
        // as the bare path used as the key below.
        if (hit - begin < static_cast<ptrdiff_t>(kBlockHeader) || !ModValParseLineCol(text, sequence, line))
            continue;
        mFiles[text].mMarkers[sequence] = {hit - kBlockHeader, line};
        entered = true;
    }
    return entered;
}

void ModValTable::ScanMemory() {
    platform::for_each_read_only_segment(
        [this](const uint8_t* start, size_t length) { return FindMarkers(start, length); });
}

ModValRecord* ModValTable::FindRecord(const void* block) const {
    const auto found = mRecords.find(block);
    return found == mRecords.end() ? nullptr : found->second.get();
}

// Replaces and destroys an existing record of the block, so pointers handed out for it earlier
// become invalid. Register returns the existing record instead.
ModValRecord* ModValTable::NewRecord(const void* block) {
    auto& slot = mRecords[block];
    slot = std::make_unique<ModValRecord>();
    return slot.get();
}

ModValRecord* ModValTable::Register(const void* block) {
    if (ModValRecord* record = FindRecord(block))
        return record;
    // This search through all markers runs only on the first registration of a block; afterwards
    // the record is found above.
    for (auto& [path, file] : mFiles)
        for (const auto& [sequence, marker] : file.mMarkers)
            if (marker.mBlock == block)
                file.mRegistered = true;
    return NewRecord(block);
}

bool ModValTable::Reparse() {
    // The first call takes the program file's own date as the baseline, so only sources newer than
    // the running program count as changed.
    if (!mScanned) {
        mScanned = true;
        mNewestSourceTime = std::max(mNewestSourceTime, GetFileDate(platform::executable_path()));
        ScanMemory();
    }
    bool changed = false;
    std::string parsed;
    // Registered files are parsed whether or not their date moved. The first file that fails to
    // open or parse ends the run, and values already stored from earlier files stay.
    for (auto& [path, file] : mFiles) {
        if (!file.mRegistered)
            continue;
        const int64_t date = GetFileDate(path);
        if (date > mNewestSourceTime) {
            mNewestSourceTime = date;
            changed = true;
        }
        if (!parsed.empty())
            parsed += "\r\n  ";
        parsed += path;
        std::FILE* source = std::fopen(path.c_str(), "rb");
        if (source == nullptr) {
            ShowBox("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!", platform::MB_ICONERROR);
            return false;
        }
        const bool ok = ParseFile(path, source, file);
        std::fclose(source);
        if (!ok)
            return false;
    }
    // The dates decide only the result and the warning; by now the records already hold the values
    // just read.
    if (changed)
        return true;
    ShowBox("WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? "none" : parsed),
            "MODVAL WARNING!", platform::MB_ICONWARNING);
    return false;
}

// Follows quotes and comments character by character so that only expressions in code are matched.
// Markers are consumed in sequence order, which must also be the order of their lines, because the
// cursor never moves back.
bool ModValTable::ParseFile(const std::string& path, std::FILE* file, ModValFile& entry) {
    std::vector<char> buffer(kMaxLine);
    auto cursor = entry.mMarkers.begin();
    Within within = Within::Code;
    int lineNumber = 0;
    // Captures by reference, so the message names the line being read when the error occurs. The
    // 128 extra bytes hold the fixed wording and the number.
    const auto fail = [&](const char* format) {
        std::vector<char> text(path.size() + 128);
        std::snprintf(text.data(), text.size(), format, path.c_str(), lineNumber);
        ShowBox(text.data(), "MODVAL ERROR", platform::MB_ICONERROR);
        return false;
    };
    while (std::fgets(buffer.data(), kMaxLine, file) != nullptr) {
        ++lineNumber;
        std::string line = buffer.data();
        // The file is opened in binary mode, so a carriage return can remain; it must go before
        // the last character is tested for a backslash.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const bool continued = !line.empty() && line.back() == '\\';
        // A comment carried over by a backslash covers the whole line.
        for (size_t i = 0; i < line.size() && within != Within::LineComment; ++i) {
            const char c = line[i];
            if (within == Within::Quote) {
                // Steps over the escaped character, so \" does not end the quote. A backslash at
                // the line's end just ends the loop, and `continued` keeps the quote open.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    within = Within::Code;
                continue;
            }
            if (within == Within::BlockComment) {
                if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                    within = Within::Code;
                    ++i;
                }
                continue;
            }
            if (c == '"') {
                within = Within::Quote;
            } else if (c == '/' && i + 1 < line.size() && (line[i + 1] == '/' || line[i + 1] == '*')) {
                within = line[i + 1] == '/' ? Within::LineComment : Within::BlockComment;
                ++i;
            } else if (c == '(') {
                // The character before M must exist and not be a letter, so "= M(" matches and
                // "FORM(" does not. The numbered form applies the same test one place further
                // left.
                const bool plain = i >= 2 && line[i - 1] == 'M' && !IsLetter(line[i - 2]);
                const bool numbered =
                    i >= 3 && line[i - 1] >= '1' && line[i - 1] <= '9' && line[i - 2] == 'M' && !IsLetter(line[i - 3]);
                if (!plain && !numbered)
                    continue;
                while (cursor != entry.mMarkers.end() && cursor->second.mLine < lineNumber)
                    ++cursor;
                if (cursor == entry.mMarkers.end() || cursor->second.mLine != lineNumber)
                    continue;
                const ModValMarker marker = (cursor++)->second;
                const char* expression = line.c_str() + i + 1;
                ModValRecord parsed;
                // The order matters: the integer parser comes before the floating-point one, which
                // would also accept "3)". Only the member of the matching type is filled, so "3)"
                // sets mInt and leaves mDouble at 0.
                if (!ModValParseString(expression, parsed.mString) &&
                    !ParseInt(expression, parsed.mInt, mNamedIntegers) &&
                    !ModValParseDouble(expression, parsed.mDouble))
                    return fail("ERROR in %s on line %d.  Parsing Error.");
                // The parsed record is copied into the existing one, so pointers returned by
                // Register stay valid and see the new value.
                parsed.mSet = true;
                *Register(marker.mBlock) = parsed;
            }
        }
        // A quote may run on to the next line only after a trailing backslash.
        if (within == Within::Quote && !continued)
            return fail("ERROR in %s on line %d: Error parsing quotes");
        if (within == Within::LineComment && !continued)
            within = Within::Code;
    }
    // At the end of the file a quote or line comment can be open only if the last line ended in a
    // backslash; a block comment is open if its closing mark never came.
    switch (within) {
    case Within::Quote: return fail("ERROR in %s on line %d: Error parsing quotes");
    case Within::LineComment: return fail("ERROR in %s on line %d: Error parsing c++ comment");
    case Within::BlockComment: return fail("ERROR in %s on line %d: Error parsing c comment");
    case Within::Code: return true;
    }
    return true;
}

bool ModValReparse() { return ModValGlobal().Reparse(); }
void ModValScanMemory() { ModValGlobal().ScanMemory(); }
bool ModValFindMarkers(const void* start, size_t length) { return ModValGlobal().FindMarkers(start, length); }
ModValRecord* ModValRegister(const void* block) { return ModValGlobal().Register(block); }
ModValRecord* ModValNewRecord(const void* block) { return ModValGlobal().NewRecord(block); }
ModValFileMap& ModValGetFileMap() { return ModValGlobal().GetFileMap(); }

} // namespace Kavo
