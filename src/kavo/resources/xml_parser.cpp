#include "kavo/resources/xml_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <emmintrin.h>

#include "kavo/common.h"
#include "kavo/resources/pak_interface.h"
#include "tarvo/thread_spare.h"

namespace Kavo {

using namespace std::literals;

namespace {

constexpr size_t kReadBlock = 1 << 14;

// Byte classes for reading runs of characters at once. A byte is in a class when each character of a
// run of them has the same effect as the first: taken into the same string, or (white space) nothing.
enum : uint8_t {
    // Runs of kept characters stop at '&' too, so that only texts that met one need decoding.
    kTagOrText = 1, // kept outside quotes: not white space, control, quote or a character a tag gives meaning
    kQuoted = 2,    // kept inside quotes: anything but the quote and the line feed, which is counted
    kComment = 4,   // comment text: anything but '>', which may end it, and the line feed
    kBlank = 8,     // white space
    kText = 16,     // kept in a text outside quotes, entities included: not white space, control, quote or bracket
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        uint8_t c = 0;
        const bool space = b == ' ' || (b >= '\t' && b <= '\r');
        if (b > ' ' && b != '"' && b != '<' && b != '>' && b != '/' && b != '?' && b != '=' && b != '&')
            c |= kTagOrText;
        if (b != '"' && b != '\n' && b != '&')
            c |= kQuoted;
        if (b != '>' && b != '\n')
            c |= kComment;
        if (space)
            c |= kBlank;
        if (b > ' ' && b != '"' && b != '<' && b != '>')
            c |= kText;
        classes[size_t(b)] = c;
    }
    return classes;
}();

// The C runtime's white space in its "C" locale.
bool IsXmlSpace(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }

// Decoded where they are, so that the element's strings keep their storage for the next one.
void Decode(std::wstring& text) { XMLDecodeInPlace(text); }

// A tag name that an end tag "</name>" reads back unchanged, so that its end tag can be given without
// reading it: no white space, control, quote, angle bracket, '/' or entity.
bool IsPlainName(const std::wstring& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](wchar_t ch) {
        return ch > L' ' && ch != L'"' && ch != L'<' && ch != L'>' && ch != L'/' && ch != L'&';
    });
}

bool EndsWith(const std::wstring& text, std::wstring_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

XMLParser::XMLParser() = default;

namespace {

// The text buffer of the last parser on this thread, up to this size, is kept for the next one: a
// file's text then lands in memory already in use, not in fresh pages.
constexpr size_t kSpareLimit = 4 << 20;
using SpareText = tarvo::ThreadSpare<std::vector<uint8_t, UninitialisedAllocator<uint8_t>>, XMLParser>;

} // namespace

XMLParser::~XMLParser() {
    CloseFile();
    SpareText::give(mBytes, kSpareLimit);
}

void XMLParser::StartText() {
    CloseFile();
    SpareText::take(mBytes);
    mPos = 0;
}

bool XMLParser::OpenFile(const std::string& file_name) {
    StartText();
    mReadFailed = false;
    mFile = PakFOpen(file_name.c_str(), "r");
    if (mFile == nullptr) {
        mLineNum = 0;
        return Fail(L"Unable to open file " + StringToWString(file_name));
    }
    // The whole text at once: the readers then walk memory only. Most files fit a block on the stack:
    // one read fills it, and the short read tells the end. A file that fills it is measured from
    // where the reading is and read on in one read one byte longer than what is left, which then
    // comes short (text mode may fold line ends, so the bytes left on disk are an upper bound); one
    // that tells no length, or has grown, goes on a block at a time.
    uint8_t block[kReadBlock];
    size_t wanted = kReadBlock;
    size_t got = PakFRead(block, 1, wanted, mFile);
    mBytes.insert(mBytes.end(), block, block + got);
    while (got == wanted) {
        wanted = kReadBlock;
        const int at = PakFTell(mFile);
        if (at >= 0 && PakFSeek(mFile, 0, SEEK_END) == 0) {
            const int end = PakFTell(mFile);
            PakFSeek(mFile, at, SEEK_SET);
            if (end >= at)
                wanted = size_t(end - at) + 1;
        }
        const size_t filled = mBytes.size();
        mBytes.resize(filled + wanted);
        got = PakFRead(mBytes.data() + filled, 1, wanted, mFile);
        mBytes.resize(filled + got);
    }
    if (PakFError(mFile)) {
        // A short read that is no end: parsing what came would take a part for the whole.
        CloseFile();
        mBytes.clear();
        mReadFailed = true;
        mLineNum = 0;
        return Fail(L"Unable to read file " + StringToWString(file_name));
    }
    Reset(file_name);
    return true;
}

void XMLParser::CloseFile() {
    if (mFile != nullptr)
        PakFClose(mFile);
    mFile = nullptr;
}

void XMLParser::OpenBuffer(std::string_view bytes, const std::string& file_name) {
    StartText();
    mBytes.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(mBytes.data()));
    Reset(file_name);
}

void XMLParser::Reset(const std::string& file_name) {
    // The byte-order mark picks the reader; the reader itself consumes it.
    const size_t size = mBytes.size() - mPos;
    const uint8_t* head = mBytes.data() + mPos;
    mEncoding = Encoding::SingleByte;
    if (size > 1 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        mEncoding = Encoding::Utf16;
    else if (size > 2 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        mEncoding = Encoding::Utf8;
    mFileName = file_name;
    mSection.clear();
    // Room for the usual names, paths and values at once: a wide string holds three characters of
    // its own, and growing from there by doubling reallocates it several times in every document.
    constexpr size_t kTextRoom = 64;
    for (std::wstring* text : {&mSection, &mAttributeName, &mAttributeValue})
        text->reserve(kTextRoom);
    mLineNum = 1;
    mHasFailed = false;
    mErrorText.clear();
    mFirstChar = true;
    mByteSwap = false;
    mPendingUnit = 0;
    UpdatePlainBelow();
}

bool XMLParser::Fail(const wchar_t* text) { return Fail(std::wstring(text)); }

bool XMLParser::Fail(std::wstring text) {
    mErrorText = std::move(text);
    mHasFailed = true;
    return false;
}

XMLParser::Got XMLParser::GetCharSlow(wchar_t& ch) {
    if (!mPushBack.empty()) {
        ch = mPushBack.back();
        mPushBack.pop_back();
    } else if (mPendingUnit != 0) {
        ch = mPendingUnit;
        mPendingUnit = 0;
    } else {
        Got got;
        switch (mEncoding) {
        case Encoding::SingleByte: got = ReadSingleByte(ch); break;
        case Encoding::Utf8: got = ReadUtf8(ch); break;
        default: got = ReadUtf16(ch); break;
        }
        if (got != Got::Char) {
            UpdatePlainBelow();
            return got;
        }
    }
    UpdatePlainBelow();
    if (ch == L'\n')
        ++mLineNum;
    return Got::Char;
}

XMLParser::Got XMLParser::ReadSingleByte(wchar_t& ch) {
    uint8_t byte;
    if (!NextByte(byte))
        return Got::End;
    ch = byte;
    return Got::Char;
}

XMLParser::Got XMLParser::ReadUtf8(wchar_t& ch) {
    for (;;) {
        uint8_t lead;
        if (!NextByte(lead))
            return Got::End;
        uint32_t code = lead;
        if (lead >= 0x80) {
            int length;
            if ((lead & 0xE0) == 0xC0)
                length = 2, code = lead & 0x1F;
            else if ((lead & 0xF0) == 0xE0)
                length = 3, code = lead & 0x0F;
            else if ((lead & 0xF8) == 0xF0)
                length = 4, code = lead & 0x07;
            else if ((lead & 0xFC) == 0xF8)
                length = 5, code = lead & 0x03;
            else
                return Got::Illegal;
            uint8_t first = 0;
            for (int i = 1; i < length; ++i) {
                uint8_t next;
                if (!NextByte(next) || (next & 0xC0) != 0x80)
                    return Got::Illegal;
                if (i == 1)
                    first = next;
                code = (code << 6) | (next & 0x3F);
            }
            const bool overlong = (length == 2 && (lead & 0x1F) < 2) ||
                                  (length == 3 && (lead & 0x0F) == 0 && (first & 0x20) == 0) ||
                                  (length == 4 && (lead & 0x07) == 0 && (first & 0x30) == 0) ||
                                  (length == 5 && (lead & 0x03) == 0 && (first & 0x38) == 0);
            if (overlong)
                return Got::Illegal;
        }
        // Beyond U+10FFFF nothing can be written as UTF-16.
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
            return Got::Illegal;
        // The mark expected at the start is skipped; only it clears the flag, so a U+FEFF after it is text.
        if (mFirstChar && code == 0xFEFF) {
            mFirstChar = false;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            ch = static_cast<wchar_t>(0xD800 + (code >> 10));
            mPendingUnit = static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            ch = static_cast<wchar_t>(code);
        }
        return Got::Char;
    }
}

bool XMLParser::ReadUtf16Unit(uint16_t& unit) {
    uint8_t low, high;
    if (!NextByte(low) || !NextByte(high))
        return false;
    unit = mByteSwap ? uint16_t(low << 8 | high) : uint16_t(high << 8 | low);
    return true;
}

XMLParser::Got XMLParser::ReadUtf16(wchar_t& ch) {
    uint16_t unit;
    if (!ReadUtf16Unit(unit))
        return Got::End;
    if (mFirstChar) {
        mFirstChar = false;
        if (unit == 0xFFFE)
            mByteSwap = true;
        if ((unit == 0xFEFF || unit == 0xFFFE) && !ReadUtf16Unit(unit))
            return Got::End;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        // A pair is kept as its two units; a broken pair ends the input.
        uint16_t second;
        if (unit >= 0xDC00 || !ReadUtf16Unit(second) || second < 0xDC00 || second > 0xDFFF)
            return Got::End;
        mPendingUnit = second;
    }
    ch = unit;
    return Got::Char;
}

namespace {

// The bytes of 16 that end a run of the class `mask` (not white space alone), as bits.
inline int RunStops(__m128i v, uint8_t mask) {
    auto is = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    __m128i stop;
    if (mask == kTagOrText) {
        const __m128i control_or_space = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        stop = _mm_or_si128(_mm_or_si128(_mm_or_si128(control_or_space, is('"')), _mm_or_si128(is('<'), is('>'))),
                            _mm_or_si128(_mm_or_si128(is('/'), is('?')), _mm_or_si128(is('='), is('&'))));
    } else if (mask == kText) {
        const __m128i control_or_space = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        stop = _mm_or_si128(_mm_or_si128(control_or_space, is('"')), _mm_or_si128(is('<'), is('>')));
    } else if (mask == (kText | kBlank)) {
        // Controls but white space, quotes and brackets: ' ' and '\t' to '\r' are the white space.
        const __m128i control_or_space = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low), is(' '));
        stop = _mm_or_si128(_mm_andnot_si128(blank, control_or_space),
                            _mm_or_si128(is('"'), _mm_or_si128(is('<'), is('>'))));
    } else if (mask == kQuoted) {
        stop = _mm_or_si128(_mm_or_si128(is('"'), is('&')), is('\n'));
    } else {
        stop = _mm_or_si128(is('>'), is('\n'));
    }
    return _mm_movemask_epi8(stop);
}

} // namespace

namespace {

// The number of bytes from `p` that are characters of a class in `mask`, each below `limit`.
size_t RunLength(const uint8_t* const start, const uint8_t* const end, uint8_t mask, unsigned limit) {
    const uint8_t* p = start;
    if (p == end || *p >= limit || (kByteClasses[*p] & mask) == 0)
        return 0;
    if (limit != 0) {
        for (; end - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Bytes from 0x80 start UTF-8 sequences.
            const int stops = RunStops(v, mask) | (limit == 0x80 ? _mm_movemask_epi8(v) : 0);
            if (stops != 0)
                return size_t(p - start) + size_t(__builtin_ctz(unsigned(stops)));
        }
    }
    while (p != end && *p < limit && (kByteClasses[*p] & mask) != 0)
        ++p;
    return size_t(p - start);
}

// The number of white space bytes from `start`; `lines` counts their line feeds.
size_t BlankRun(const uint8_t* const start, const uint8_t* const end, int& lines) {
    const uint8_t* p = start;
    // Most runs are empty or a single space: those are told before the wide reading is set up.
    if (p == end || (kByteClasses[*p] & kBlank) == 0)
        return 0;
    if (*p == ' ' && (p + 1 == end || (kByteClasses[p[1]] & kBlank) == 0))
        return 1;
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // ' ', or '\t' to '\r': those less '\t' are 0 to 4.
        const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low);
        const auto blanks = unsigned(_mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))));
        auto feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        const unsigned length = blanks == 0xFFFF ? 16 : unsigned(__builtin_ctz(~blanks));
        // Line feeds are few: counted one by one (the machines need not have a bit-count instruction).
        for (feeds &= (1u << length) - 1; feeds != 0; feeds &= feeds - 1)
            ++lines;
        if (length < 16)
            return size_t(p - start) + length;
    }
    for (; p != end && (kByteClasses[*p] & kBlank) != 0; ++p)
        lines += *p == '\n';
    return size_t(p - start);
}

} // namespace

TARVO_UNCHECKED_DYNAMIC_TYPE void XMLParser::SkipBlanks() {
    if (mPlainBelow == 0)
        return;
    mPos += BlankRun(mBytes.data() + mPos, mBytes.data() + mBytes.size(), mLineNum);
}

TARVO_UNCHECKED_DYNAMIC_TYPE size_t XMLParser::PlainRun(uint8_t mask) const {
    if (mPos == mBytes.size() || (kByteClasses[mBytes[mPos]] & mask) == 0)
        return 0;
    return RunLength(mBytes.data() + mPos, mBytes.data() + mBytes.size(), mask, mPlainBelow);
}

namespace {

// Widens 16 bytes to 16 units.
void Widen16(const uint8_t* in, wchar_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    auto* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(lo, zero));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo, zero));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi, zero));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi, zero));
}

// Appends bytes to a text, each byte one unit.
void AppendUnits(std::wstring& text, const uint8_t* run, size_t length) {
    const size_t at = text.size();
    text.resize(at + length);
    wchar_t* out = text.data() + at;
    const uint8_t* const end = run + length;
    for (; end - run >= 16; run += 16, out += 16)
        Widen16(run, out);
    // The last few a byte at a time, stepping by pointer: a counted step would compare its count
    // with the length every byte, which costs a call per byte in the fuzzer's builds.
    while (run != end)
        *out++ = *run++;
}

} // namespace

TARVO_UNCHECKED_DYNAMIC_TYPE void XMLParser::TakeRun(std::wstring& text, size_t length) {
    if (length == 0)
        return;
    AppendUnits(text, mBytes.data() + mPos, length);
    mPos += length;
}

TARVO_UNCHECKED_DYNAMIC_TYPE std::optional<bool> XMLParser::ReadPlainTag(XMLElement* element) {
    const unsigned limit = mPlainBelow;
    if (limit == 0)
        return std::nullopt;
    const uint8_t* const end = mBytes.data() + mBytes.size();
    const uint8_t* p = mBytes.data() + mPos;
    int lines = 0;
    const auto plain = [&](uint8_t mask) {
        const size_t length = RunLength(p, end, mask, limit);
        p += length;
        return length;
    };
    const auto blanks = [&] {
        const size_t length = BlankRun(p, end, lines);
        p += length;
        return length > 0;
    };

    const bool end_tag = p != end && *p == '/';
    p += end_tag ? 1 : 0;
    const uint8_t* const name = p;
    const size_t name_length = plain(kTagOrText);
    // A name from '!' may open a comment.
    if (name_length == 0 || *name == '!')
        return std::nullopt;
    struct Span {
        const uint8_t* at;
        size_t length;
    };
    // Left unset until filled: clearing all of them would cost more than reading a short tag.
    struct NameAndValue {
        Span first;
        Span second;
    };
    NameAndValue attributes[16];
    constexpr size_t most = std::size(attributes);
    size_t count = 0;
    bool self_closing = false;
    for (;;) {
        const bool blank = blanks();
        if (p == end)
            return std::nullopt;
        if (*p == '>') {
            ++p;
            break;
        }
        if (end_tag)
            return std::nullopt;
        if (*p == '/' && p + 1 != end && p[1] == '>') {
            self_closing = true;
            p += 2;
            break;
        }
        if (!blank || count == most)
            return std::nullopt;
        const Span attribute_name{p, plain(kTagOrText)};
        if (attribute_name.length == 0 || p == end || *p != '=' || ++p == end || *p != '"')
            return std::nullopt;
        ++p;
        const Span attribute_value{p, plain(kQuoted)};
        if (p == end || *p != '"')
            return std::nullopt;
        ++p;
        attributes[count++] = {attribute_name, attribute_value};
    }
    // A last value ending in '/' closes the tag: left to the reading by characters.
    if (!self_closing && count > 0) {
        const Span& last = attributes[count - 1].second;
        if (last.length > 0 && last.at[last.length - 1] == '/')
            return std::nullopt;
    }

    mPos = size_t(p - mBytes.data());
    mLineNum += lines;
    std::wstring& value = element->mValue;
    AppendUnits(value, name, name_length);
    if (end_tag) {
        element->mKind = XMLElement::KIND_END;
        return CloseSection(value);
    }
    element->mKind = XMLElement::KIND_START;
    if (mGivesPlainAttributes) {
        const auto view = [](const Span& span) {
            return std::string_view(reinterpret_cast<const char*>(span.at), span.length);
        };
        mPlainAttributes.clear();
        mPlainName = view(Span{name, name_length});
        for (size_t i = 0; i < count; ++i)
            mPlainAttributes.push_back({view(attributes[i].first), view(attributes[i].second)});
        mHasPlainAttributes = true;
        count = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto& [attribute_name, attribute_value] = attributes[i];
        mAttributeName.clear();
        mAttributeValue.clear();
        AppendUnits(mAttributeName, attribute_name.at, attribute_name.length);
        AppendUnits(mAttributeValue, attribute_value.at, attribute_value.length);
        AddAttribute(element, mAttributeName, mAttributeValue);
    }
    if (self_closing)
        mPendingEnd = value;
    if (!mSection.empty())
        mSection += L'/';
    mSection += value;
    return true;
}

bool XMLParser::ReadPlainText(XMLElement* element) {
    const unsigned limit = mPlainBelow;
    if (limit == 0)
        return false;
    const uint8_t* const end = mBytes.data() + mBytes.size();
    const uint8_t* const from = mBytes.data() + mPos;
    // Texts are short: one pass finds the '<' and checks that only words and blank space come before
    // it (anything else is left to the reading by characters), a second writes the words.
    const uint8_t* const to = from + RunLength(from, end, kText | kBlank, limit);
    if (to == end || *to != '<')
        return false;
    // Each byte gives at most one unit: a blank run folds to one space between words, none at the end.
    std::wstring& value = element->mValue;
    const size_t at = value.size();
    value.resize(at + size_t(to - from));
    wchar_t* const start = value.data() + at;
    wchar_t* out = start;
    bool gap = false;
    bool entity = false;
    int lines = 0;
    for (const uint8_t* p = from; p != to; ++p) {
        if ((kByteClasses[*p] & kBlank) != 0) {
            gap = true;
            lines += *p == '\n';
            continue;
        }
        if (gap)
            *out++ = L' ';
        gap = false;
        entity = entity || *p == '&';
        *out++ = wchar_t(*p);
    }
    value.resize(at + size_t(out - start));
    mPos = size_t(to - mBytes.data());
    mLineNum += lines;
    element->mKind = XMLElement::KIND_TEXT;
    if (entity)
        Decode(value);
    return true;
}

void XMLParser::Recycle(XMLElement* element) {
    auto& attributes = element->mAttributes;
    // Room for a tag's worth at once, where growing by doubling would allocate again and again.
    if (mSpareNodes.capacity() == 0 && !attributes.empty()) {
        mSpareNodes.reserve(16);
        mSpareNames.reserve(16);
    }
    while (!attributes.empty())
        mSpareNodes.push_back(attributes.extract(attributes.begin()));
    for (std::wstring& name : element->mAttributeOrder)
        mSpareNames.push_back(std::move(name));
    element->mAttributeOrder.clear();
}

void XMLParser::AddAttribute(XMLElement* element, const std::wstring& name, std::wstring& value) {
    if (mGivesAttributeViews) {
        // A tag's worth of names and values at once.
        if (mAttributeText.capacity() < 256)
            mAttributeText.reserve(256);
        const size_t at = mAttributeText.size();
        mAttributeText.append(name).append(value);
        mAttributeExtents.push_back({at, at + name.size(), mAttributeText.size()});
        return;
    }
    auto& attributes = element->mAttributes;
    if (mSpareNodes.empty()) {
        attributes.insert_or_assign(name, value);
    } else {
        auto node = std::move(mSpareNodes.back());
        mSpareNodes.pop_back();
        node.key() = name;
        node.mapped().swap(value);
        auto result = attributes.insert(std::move(node));
        if (!result.inserted) {
            result.position->second.swap(result.node.mapped());
            mSpareNodes.push_back(std::move(result.node));
        }
    }
    if (name != L"/"sv) {
        if (mSpareNames.empty()) {
            element->mAttributeOrder.push_back(name);
        } else {
            element->mAttributeOrder.push_back(std::move(mSpareNames.back()));
            mSpareNames.pop_back();
            element->mAttributeOrder.back() = name;
        }
    }
}

bool XMLParser::CloseSection(const std::wstring& name) {
    const size_t slash = mSection.rfind(L'/');
    if (slash == std::wstring::npos && mSection.empty())
        return Fail(L"Unexpected End");
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const std::wstring_view component = std::wstring_view(mSection).substr(start);
    if (component != name)
        return Fail(L"End '" + name + L"' Doesn't Match Start '" + std::wstring(component) + L"'");
    mSection.resize(slash == std::wstring::npos ? 0 : slash);
    return true;
}

TARVO_UNCHECKED_DYNAMIC_TYPE bool XMLParser::NextElement(XMLElement* element) {
    mHasPlainAttributes = false;
    if (!mAttributeExtents.empty()) {
        mAttributeText.clear();
        mAttributeExtents.clear();
    }
    for (;;) {
        element->mKind = XMLElement::KIND_NONE;
        if (mGivesSections)
            element->mSection = mSection;
        else
            element->mSection.clear();
        element->mValue.clear();
        element->mInstruction.clear();
        Recycle(element);
        if (!mPendingEnd.empty()) {
            // What reading "</name>" gives: the end tag, closing the innermost section.
            element->mKind = XMLElement::KIND_END;
            element->mValue.swap(mPendingEnd);
            mPendingEnd.clear();
            return CloseSection(element->mValue);
        }

        bool in_quotes = false;
        bool pending_space = false;
        bool attribute_mode = false;
        bool in_value = false;
        bool quote_closed = false;
        bool entity = false; // an '&' was kept: the texts need decoding
        std::wstring& attribute_name = mAttributeName;
        std::wstring& attribute_value = mAttributeValue;
        attribute_name.clear();
        attribute_value.clear();
        int& kind = element->mKind;
        std::wstring& value = element->mValue;
        std::wstring& instruction = element->mInstruction;

        auto decode = [&](std::wstring& text) {
            if (entity)
                Decode(text);
        };
        auto store_attribute = [&] {
            decode(attribute_name);
            decode(attribute_value);
            AddAttribute(element, attribute_name, attribute_value);
            attribute_name.clear();
            attribute_value.clear();
        };

        // Takes a character into the tag name, the attribute or the text.
        auto keep = [&](wchar_t ch) {
            if (ch == L'&')
                entity = true;
            if (kind == XMLElement::KIND_NONE)
                kind = XMLElement::KIND_TEXT;
            if (kind == XMLElement::KIND_START) {
                if (pending_space) {
                    if (!attribute_mode) {
                        attribute_mode = true;
                        in_value = false;
                    } else if ((!in_value && ch != L'=') || (in_value && (!attribute_value.empty() || quote_closed))) {
                        store_attribute();
                        in_value = false;
                    }
                    pending_space = false;
                }
                if (!attribute_mode) {
                    value += ch;
                } else if (ch == L'=' && !in_quotes) {
                    in_value = true;
                    quote_closed = false;
                } else if (in_value) {
                    attribute_value += ch;
                } else {
                    attribute_name += ch;
                }
            } else {
                if (pending_space) {
                    value += L' ';
                    pending_space = false;
                }
                value += ch;
            }
        };

        // The string that keep() fills for the next character once no white space is pending.
        auto keep_target = [&]() -> std::wstring& {
            if (kind != XMLElement::KIND_START || !attribute_mode)
                return value;
            return in_value ? attribute_value : attribute_name;
        };

        bool complete = false;
        while (!complete) {
            wchar_t ch;
            const Got got = GetChar(ch);
            if (got != Got::Char) {
                if (got == Got::Illegal)
                    Fail(L"Illegal Character");
                if (kind != XMLElement::KIND_NONE)
                    Fail(L"Unexpected End of File");
                return false;
            }

            if (kind == XMLElement::KIND_COMMENT) {
                instruction += ch;
                if (ch == L'>' && EndsWith(instruction, L"-->")) {
                    instruction.resize(instruction.size() - 3);
                    complete = true;
                }
                TakeRun(instruction, complete ? 0 : PlainRun(kComment));
                continue;
            }
            if (kind == XMLElement::KIND_INSTRUCTION) {
                std::wstring& field = (instruction.empty() && !IsXmlSpace(ch)) ? value : instruction;
                field += ch;
                entity = entity || ch == L'&';
                if (ch == L'>' && EndsWith(field, L"?>")) {
                    field.resize(field.size() - 2);
                    complete = true;
                } else if (&field == &instruction && mPlainAtOnce) {
                    // The instruction's text up to a '>' that may end it, at once. An '&' in it need not
                    // be noted: only the target's text is decoded.
                    TakeRun(instruction, PlainRun(kComment));
                }
                continue;
            }

            if (ch == L'"') {
                in_quotes = !in_quotes;
                if (!in_quotes)
                    quote_closed = true;
                if (kind == XMLElement::KIND_NONE || kind == XMLElement::KIND_TEXT)
                    keep(ch);
                if (in_quotes && !pending_space)
                    TakeRun(keep_target(), PlainRun(kQuoted));
            } else if (in_quotes) {
                keep(ch);
                TakeRun(keep_target(), PlainRun(kQuoted));
            } else if (ch == L'<') {
                if (kind == XMLElement::KIND_TEXT) {
                    mPushBack.push_back(ch);
                    UpdatePlainBelow();
                    complete = true;
                } else if (kind == XMLElement::KIND_NONE) {
                    kind = XMLElement::KIND_START;
                    if (mPlainAtOnce)
                        if (const std::optional<bool> done = ReadPlainTag(element))
                            return *done;
                } else {
                    return Fail(L"Unexpected '<'");
                }
            } else if (ch == L'>') {
                if (kind == XMLElement::KIND_START) {
                    bool self_closing = false;
                    if (attribute_name == L"/"sv) {
                        self_closing = true;
                    } else if (!attribute_name.empty()) {
                        decode(attribute_name);
                        decode(attribute_value);
                        if (EndsWith(attribute_value, L"/")) {
                            // "name=value/>": the '/' closes the tag; the value is stored without it.
                            attribute_value.pop_back();
                            decode(attribute_value);
                            self_closing = true;
                        }
                        AddAttribute(element, attribute_name, attribute_value);
                    } else if (EndsWith(value, L"/")) {
                        value.pop_back();
                        self_closing = true;
                    }
                    if (self_closing && mPushBack.empty() && IsPlainName(value)) {
                        mPendingEnd = value;
                    } else if (self_closing) {
                        mPushBack.push_back(L'>');
                        mPushBack.insert(mPushBack.end(), value.rbegin(), value.rend());
                        mPushBack.push_back(L'/');
                        mPushBack.push_back(L'<');
                        UpdatePlainBelow();
                    }
                    attribute_name.clear();
                    attribute_value.clear();
                    if (!mSection.empty())
                        mSection += L'/';
                    mSection += value;
                    complete = true;
                } else if (kind == XMLElement::KIND_END) {
                    if (!CloseSection(value))
                        return false;
                    complete = true;
                } else {
                    return Fail(L"Unexpected '>'");
                }
            } else if (ch == L'/' && kind == XMLElement::KIND_START && value.empty()) {
                kind = XMLElement::KIND_END;
            } else if (ch == L'?' && kind == XMLElement::KIND_START && value.empty()) {
                kind = XMLElement::KIND_INSTRUCTION;
            } else if (IsXmlSpace(ch)) {
                if (!value.empty())
                    pending_space = true;
                if (kind == XMLElement::KIND_START && value == L"!--"sv) {
                    kind = XMLElement::KIND_COMMENT;
                } else {
                    // More white space changes nothing; only its line feeds count.
                    SkipBlanks();
                }
            } else if (ch < L'!') {
                return Fail(L"Illegal Character");
            } else {
                const bool text_starts = kind == XMLElement::KIND_NONE;
                keep(ch);
                if (text_starts && ch != L'&' && mPlainAtOnce && ReadPlainText(element))
                    return true;
                TakeRun(keep_target(), PlainRun(kTagOrText));
            }
        }

        if (!attribute_name.empty())
            store_attribute();
        decode(value);
        if (kind != XMLElement::KIND_COMMENT)
            return true;
    }
}

} // namespace Kavo
