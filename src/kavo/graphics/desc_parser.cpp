#include "kavo/graphics/desc_parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "kavo/common.h"
#include "kavo/parse_int.h"
#include "kavo/resources/pak_interface.h"

namespace Kavo {
namespace {

constexpr uint64_t kSeparators = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << ',';

bool IsSeparator(wchar_t c) { return static_cast<uint32_t>(c) < 64 && (kSeparators >> c & 1); }

bool IsQuote(wchar_t c) { return c == L'\'' || c == L'"'; }

// The characters a number may start with: a token so started is an immediate value, which
// dereferencing keeps as it is.
bool IsNumberStart(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+'; }

// Whether the list holds only tokens that start as numbers do, so that dereferencing keeps it whole.
bool AllNumberTokens(const ListDataElement& list) {
    for (const auto& element : list.mElementVector) {
        if (element->mIsList)
            return false;
        const std::wstring& text = static_cast<const SingleDataElementW&>(*element).mString;
        if (text.empty() || !IsNumberStart(text[0]))
            return false;
    }
    return true;
}

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c; }

// Statements and lists mostly hold a few elements: a list gets room for that many with its first,
// instead of a new block at each doubling.
constexpr size_t kFewElements = 4;

void AddElement(ListDataElement* list, std::unique_ptr<DataElement> element) {
    if (list->mElementVector.empty())
        list->mElementVector.reserve(kFewElements);
    list->mElementVector.push_back(std::move(element));
}

// Reads the characters of a descriptor file in the encoding its first bytes chose, a block at a time
// into arrays of its own: each character is a step through memory rather than a call into the file
// layer, and no buffer the size of the file is made.
class DescriptorReader {
public:
    explicit DescriptorReader(PakFile* file) : mFile(file) {}

    // The next characters; empty at the end of the file. A lone last byte of UTF-16 text is no
    // character.
    std::wstring_view NextBlock() {
        size_t count = 0;
        while (count == 0) {
            const size_t got = PakFRead(mBytes + mCarry, 1, kBlockBytes, mFile);
            if (got == 0)
                return {};
            size_t have = mCarry + got, at = 0;
            if (mFirst) {
                mFirst = false;
                if (have >= 2 && mBytes[0] == 0xFF && mBytes[1] == 0xFE)
                    mEncoding = Encoding::Utf16Le;
                else if (have >= 2 && mBytes[0] == 0xFE && mBytes[1] == 0xFF)
                    mEncoding = Encoding::Utf16Be;
                if (mEncoding != Encoding::Bytes)
                    at = 2;
            }
            if (mEncoding == Encoding::Bytes) {
                count = have - at;
                for (size_t k = 0; k < count; ++k)
                    mChars[k] = static_cast<wchar_t>(mBytes[at + k]);
                mCarry = 0;
                continue;
            }
            const uint8_t* const units = mBytes + at;
            count = (have - at) / 2;
            // Units in the machine's byte order are copied whole; the others swap their bytes.
            const Encoding native = std::endian::native == std::endian::little ? Encoding::Utf16Le : Encoding::Utf16Be;
            if (mEncoding == native) {
                for (size_t k = 0; k < count; ++k) {
                    uint16_t unit;
                    std::memcpy(&unit, units + 2 * k, 2);
                    mChars[k] = static_cast<wchar_t>(unit);
                }
            } else {
                const size_t high = mEncoding == Encoding::Utf16Le ? 1 : 0;
                for (size_t k = 0; k < count; ++k)
                    mChars[k] = static_cast<wchar_t>(units[2 * k + high] << 8 | units[2 * k + 1 - high]);
            }
            mCarry = (have - at) % 2;
            if (mCarry != 0)
                mBytes[0] = units[2 * count];
        }
        return {mChars, count};
    }

private:
    enum class Encoding {
        Bytes,
        Utf16Le,
        Utf16Be
    };
    static constexpr size_t kBlockBytes = 2048;

    PakFile* mFile;
    uint8_t mBytes[kBlockBytes + 1]; // room for a byte carried over from the block before
    wchar_t mChars[kBlockBytes];
    size_t mCarry = 0;
    bool mFirst = true;
    Encoding mEncoding = Encoding::Bytes;
};

// The room a thread collects statements in, kept from one descriptor to the next: a font's
// statements run to thousands of characters, and a string grown anew for each descriptor would be
// copied a dozen times on the way there.
thread_local std::wstring tStatementRoom;

// A UTF-16 unit that ends a statement as the end of the file does, wherever it stands.
constexpr wchar_t kStatementStop = 0xFFFF;

// Characters that the statement collector copies as they are once a line has begun outside a
// comment: all but quotes, line ends, escapes, the separator and the stop unit.
bool IsPlain(wchar_t c) {
    constexpr uint64_t kSpecial = 1ull << '\r' | 1ull << '\n' | 1ull << ';' | 1ull << '\'' | 1ull << '"';
    const auto code = static_cast<uint32_t>(c);
    return code < 64 ? !(kSpecial >> code & 1) : c != L'\\' && c != kStatementStop;
}

// Where the token that starts at `at` ends, a separator or a bracket outside quotes, or its first
// backslash; `quote` is left as the quote character still open there, or 0. Only characters up to
// ',' can be a quote, a separator or a bracket; inside quotes only the same quote ends them.
size_t ScanToken(std::wstring_view text, size_t at, wchar_t& quote) {
    constexpr uint64_t kEnds = kSeparators | 1ull << '(' | 1ull << ')';
    quote = 0;
    while (at < text.size()) {
        const auto c = static_cast<uint32_t>(text[at]);
        if (c > ',') {
            if (c == '\\')
                break;
            ++at;
        } else if (c == '\'' || c == '"') {
            // Up to the same quote, or a backslash, which the caller reads with the quote open.
            ++at;
            while (at < text.size() && static_cast<uint32_t>(text[at]) != c && text[at] != L'\\')
                ++at;
            if (at == text.size() || text[at] == L'\\') {
                quote = static_cast<wchar_t>(c);
                break;
            }
            ++at;
        } else if (kEnds >> c & 1) {
            break;
        } else {
            ++at;
        }
    }
    return at;
}

} // namespace

bool DescParserW::Error(const std::wstring& text) {
    mError = text;
    return false;
}

bool DescParserW::UpperCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const wchar_t x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

DataElement* DescParserW::FindDefine(const std::wstring& name) {
    auto it = mDefineMap.find(name);
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

bool DescParserW::UndefinedName(const std::wstring& name) {
    constexpr std::wstring_view start = L"Unable to Dereference \"";
    std::wstring text;
    text.reserve(start.size() + name.size() + 1);
    text.append(start).append(name).push_back(L'"');
    return Error(text);
}

bool DescParserW::LoadDescriptor(const std::string& fileName) {
    mCurrentLineNum = 0;
    mError.clear();
    PakFile* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    DescriptorReader reader(file);
    // A parser without statement text collects in the thread's room and gives it back at the end.
    const bool roomTaken = mCurrentLine.empty();
    if (roomTaken)
        mCurrentLine.swap(tStatementRoom);

    int lineCounter = 0;
    bool ok = true;
    bool inComment = false;
    bool atLineStart = true;
    bool inSingle = false;
    bool inDouble = false;
    bool escaped = false;
    auto endStatement = [&] {
        if (!mCurrentLine.empty())
            ok = ParseDescriptorLine(mCurrentLine);
        mCurrentLine.clear();
        inComment = inSingle = inDouble = escaped = false;
        atLineStart = true;
    };
    for (std::wstring_view block; ok && !(block = reader.NextBlock()).empty();) {
        for (size_t i = 0; ok && i < block.size();) {
            const wchar_t c = block[i];
            // Runs of characters that at most open or close quotes go to the statement whole.
            if (!atLineStart && !inComment && !escaped) {
                size_t end = i;
                for (; end < block.size(); ++end) {
                    const wchar_t d = block[end];
                    if (IsPlain(d))
                        continue;
                    if (d == L'\'') {
                        inSingle = inDouble ? inSingle : !inSingle;
                    } else if (d == L'"') {
                        inDouble = inSingle ? inDouble : !inDouble;
                    } else {
                        break;
                    }
                }
                if (end > i) {
                    if (mCurrentLine.empty())
                        mCurrentLineNum = lineCounter + 1;
                    mCurrentLine.append(block.substr(i, end - i));
                    i = end;
                    continue;
                }
            }
            ++i;
            if (c == kStatementStop) {
                endStatement();
                continue;
            }
            if (c == L'\r')
                continue;
            if (c == L'\n')
                ++lineCounter;
            if (atLineStart) {
                if (c == L' ' || c == L'\t' || c == L'\n')
                    continue;
                atLineStart = false;
                if (c == L'#')
                    inComment = true;
            }
            if (c == L'\n') {
                atLineStart = true;
                if (inComment) {
                    inComment = false;
                    continue;
                }
            }
            if (inComment)
                continue;
            if (c == L'\\' && (inSingle || inDouble) && !escaped) {
                escaped = true;
                continue;
            }
            if (c == L'\'' && !inDouble && !escaped) {
                inSingle = !inSingle;
            } else if (c == L'"' && !inSingle && !escaped) {
                inDouble = !inDouble;
            } else if (c == L';' && !inSingle && !inDouble && (mCmdSep & SeparateAtSemicolon)) {
                endStatement();
                continue;
            }
            if (escaped) {
                mCurrentLine.push_back(L'\\');
                escaped = false;
            }
            if (mCurrentLine.empty())
                mCurrentLineNum = lineCounter + 1;
            mCurrentLine.push_back(c);
        }
    }
    PakFClose(file);
    if (ok)
        endStatement();
    mCurrentLine.clear();
    if (roomTaken)
        mCurrentLine.swap(tStatementRoom);
    mCurrentLineNum = 0;
    return ok;
}

bool DescParserW::ParseDescriptorLine(const std::wstring& line) {
    ListDataElement params;
    if (!GetNextDataElement(line, &params, false))
        return false;
    if (params.mElementVector.empty())
        return true;
    if (params.mElementVector.front()->mIsList)
        return Error(L"Missing Command");
    return HandleCommand(params);
}

bool DescParserW::GetNextDataElement(const std::wstring& text, ListDataElement* list, bool insideList, size_t* pos) {
    size_t at = pos != nullptr ? *pos : 0;
    // The lists opened here, each holding the next and the last holding `list`: a list joins the
    // one it is in as it opens.
    ListDataElement* outer[kMaxListDepth];
    int opened = 0;
    auto result = [&](bool ok) {
        mListDepth -= opened;
        if (pos != nullptr)
            *pos = at;
        return ok;
    };
    const std::wstring_view chars = text;
    while (at < chars.size()) {
        const wchar_t c = chars[at];
        if (IsSeparator(c)) {
            ++at;
        } else if (c == L')') {
            ++at;
            if (opened == 0)
                return result(insideList ? true : Error(L"Unexpected List End"));
            list = outer[--opened];
            --mListDepth;
        } else if (c == L'(') {
            ++at;
            // The readers take lists by recursion: a bound keeps hostile input off the stack's end.
            if (mListDepth >= kMaxListDepth)
                return result(Error(L"Lists Nested Too Deeply"));
            auto nested = std::make_unique<ListDataElement>();
            ListDataElement* const inner = nested.get();
            AddElement(list, std::move(nested));
            outer[opened++] = list;
            list = inner;
            ++mListDepth;
        } else {
            // A token without a backslash is its characters as they stand; one with a backslash is
            // read a character at a time.
            wchar_t quote = 0;
            const size_t end = ScanToken(chars, at, quote);
            if (end < chars.size() && chars[end] == L'\\') {
                if (!ReadToken(chars, at, list))
                    return result(false);
            } else {
                AddElement(list, std::make_unique<SingleDataElementW>(chars.data() + at, end - at));
                at = end;
                if (quote != 0)
                    return result(Error(quote == L'\'' ? L"Unterminated Single Quotes" : L"Unterminated Double Quotes"));
            }
            // A list must be set apart from the token before it.
            if (at < chars.size() && chars[at] == L'(') {
                ++at;
                return result(Error(L"Unexpected List Start"));
            }
        }
    }
    return result(opened > 0 || insideList ? Error(L"Unterminated List") : true);
}

bool DescParserW::ReadToken(std::wstring_view text, size_t& at, ListDataElement* list) {
    // A token runs to a separator or a bracket outside quotes; a backslash is dropped and the
    // character after it taken as it is. Its characters go straight to the string, which holds a
    // short token in its own room.
    auto token = std::make_unique<SingleDataElementW>();
    std::wstring& word = token->mString;
    bool inSingle = false;
    bool inDouble = false;
    for (; at < text.size(); ++at) {
        wchar_t c = text[at];
        if (c == L'\\') {
            if (++at == text.size())
                break;
            c = text[at];
        } else if (c == L'\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (c == L'"' && !inSingle) {
            inDouble = !inDouble;
        } else if (!inSingle && !inDouble && (IsSeparator(c) || c == L'(' || c == L')')) {
            break;
        }
        word.push_back(c);
    }
    // A lone backslash at the end escapes nothing and makes no token.
    if (!word.empty())
        AddElement(list, std::move(token));
    if (inSingle)
        return Error(L"Unterminated Single Quotes");
    if (inDouble)
        return Error(L"Unterminated Double Quotes");
    return true;
}

bool DescParserW::Dereference(const ListDataElement& src, ListDataElement* dest) {
    dest->mElementVector.reserve(dest->mElementVector.size() + src.mElementVector.size());
    for (const auto& element : src.mElementVector) {
        if (element->mIsList) {
            auto nested = std::make_unique<ListDataElement>();
            bool ok = Dereference(static_cast<const ListDataElement&>(*element), nested.get());
            dest->mElementVector.push_back(std::move(nested));
            if (!ok)
                return false;
            continue;
        }
        const std::wstring& text = static_cast<const SingleDataElementW&>(*element).mString;
        if (text.empty())
            continue;
        if (IsQuote(text[0])) {
            dest->mElementVector.push_back(std::make_unique<SingleDataElementW>(Unquote(text)));
        } else if (IsImmediate(text)) {
            dest->mElementVector.push_back(std::make_unique<SingleDataElementW>(text));
        } else if (DataElement* defined = FindDefine(text)) {
            dest->mElementVector.push_back(defined->Duplicate());
        } else {
            return UndefinedName(text);
        }
    }
    return true;
}

bool DescParserW::DereferenceInPlace(ListDataElement& list) {
    auto& elements = list.mElementVector;
    size_t kept = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::unique_ptr<DataElement>& element = elements[i];
        if (element->mIsList) {
            // A list of numbers, as a rectangle or an offset is, stays as it is.
            auto& nested = static_cast<ListDataElement&>(*element);
            if (!AllNumberTokens(nested) && !DereferenceInPlace(nested))
                return false;
        } else {
            std::wstring& text = static_cast<SingleDataElementW&>(*element).mString;
            if (text.empty())
                continue;
            const wchar_t first = text[0];
            if (IsNumberStart(first)) {
                // A number stays as it is.
            } else if (IsQuote(first)) {
                UnquoteInPlace(text);
            } else {
                DataElement* defined = FindDefine(text);
                if (defined == nullptr)
                    return UndefinedName(text);
                element = defined->Duplicate();
            }
        }
        if (kept != i)
            elements[kept] = std::move(element);
        ++kept;
    }
    if (kept != elements.size())
        elements.resize(kept);
    return true;
}

bool DescParserW::IsImmediate(const std::wstring& token) {
    return !token.empty() && (IsNumberStart(token[0]) || IsQuote(token[0]));
}

std::wstring DescParserW::Unquote(const std::wstring& token) {
    std::wstring out(token);
    UnquoteInPlace(out);
    return out;
}

void DescParserW::UnquoteInPlace(std::wstring& token) {
    if (token.empty() || !IsQuote(token[0]))
        return;
    wchar_t* const chars = token.data();
    const size_t size = token.size();
    const wchar_t quote = chars[0];
    // One quoted character, as most are: it stands alone.
    if (size == 3 && chars[1] != quote && chars[2] == quote) {
        chars[0] = chars[1];
        token.erase(1);
        return;
    }
    size_t kept = 0;
    wchar_t previous = 0;
    for (size_t i = 0; i < size; ++i) {
        const wchar_t c = chars[i];
        if (c != quote || previous == quote)
            chars[kept++] = c;
        previous = c;
    }
    token.erase(kept);
}

std::wstring DescParserW::ElementToString(const DataElement* element) {
    if (!element->mIsList)
        return static_cast<const SingleDataElementW*>(element)->mString;
    std::wstring out;
    AppendElementText(element, out);
    return out;
}

void DescParserW::AppendElementText(const DataElement* element, std::wstring& out) {
    if (!element->mIsList) {
        out += static_cast<const SingleDataElementW*>(element)->mString;
        return;
    }
    out += L'(';
    const auto& elements = static_cast<const ListDataElement*>(element)->mElementVector;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += L", ";
        AppendElementText(elements[i].get(), out);
    }
    out += L')';
}

bool DescParserW::DataToString(const DataElement* element, std::wstring* out) {
    out->clear();
    if (element->mIsList)
        return false;
    const std::wstring& text = static_cast<const SingleDataElementW*>(element)->mString;
    if (DataElement* defined = FindDefine(text)) {
        if (defined->mIsList)
            return false;
        *out = Unquote(static_cast<const SingleDataElementW*>(defined)->mString);
        return true;
    }
    *out = Unquote(text);
    return true;
}

bool DescParserW::DataToStringVector(const DataElement* element, std::vector<std::wstring>* out) {
    out->clear();
    if (element->mIsList)
        return DereferencedTexts(static_cast<const ListDataElement&>(*element), out);
    const std::wstring& text = static_cast<const SingleDataElementW*>(element)->mString;
    DataElement* defined = FindDefine(text);
    if (defined == nullptr)
        return UndefinedName(text);
    if (!defined->mIsList)
        return false;
    const auto& values = static_cast<const ListDataElement*>(defined)->mElementVector;
    out->reserve(values.size());
    for (const auto& value : values) {
        if (value->mIsList) {
            out->clear();
            return false;
        }
        out->push_back(static_cast<const SingleDataElementW&>(*value).mString);
    }
    return true;
}

template <typename Take>
bool DescParserW::VisitDereferencedTexts(const ListDataElement& src, Take&& take) {
    bool singles = true;
    for (const auto& element : src.mElementVector) {
        if (element->mIsList) {
            // No text, yet its names must all be defined, as dereferencing it would report.
            ListDataElement nested;
            if (!Dereference(static_cast<const ListDataElement&>(*element), &nested))
                return false;
            singles = false;
            continue;
        }
        const std::wstring& text = static_cast<const SingleDataElementW&>(*element).mString;
        if (text.empty())
            continue;
        if (IsQuote(text[0])) {
            take(Unquote(text));
        } else if (IsImmediate(text)) {
            take(text);
        } else if (const DataElement* defined = FindDefine(text)) {
            if (defined->mIsList)
                singles = false;
            else
                take(static_cast<const SingleDataElementW&>(*defined).mString);
        } else {
            return UndefinedName(text);
        }
    }
    return singles;
}

bool DescParserW::DereferencedTexts(const ListDataElement& src, std::vector<std::wstring>* out) {
    out->reserve(src.mElementVector.size());
    const bool singles = VisitDereferencedTexts(src, [out](const std::wstring& text) { out->push_back(text); });
    if (!singles)
        out->clear();
    return singles;
}

bool DescParserW::DataToListElement(const DataElement* element, ListDataElement* out) {
    if (element->mIsList)
        return Dereference(static_cast<const ListDataElement&>(*element), out);
    DataElement* defined = FindDefine(static_cast<const SingleDataElementW*>(element)->mString);
    if (defined == nullptr || !defined->mIsList)
        return false;
    *out = static_cast<const ListDataElement&>(*defined);
    return true;
}

const ListDataElement* DescParserW::ListValue(const DataElement* element, ListDataElement& scratch) {
    if (element->mIsList)
        return Dereference(static_cast<const ListDataElement&>(*element), &scratch) ? &scratch : nullptr;
    const DataElement* defined = FindDefine(static_cast<const SingleDataElementW*>(element)->mString);
    if (defined == nullptr || !defined->mIsList)
        return nullptr;
    return static_cast<const ListDataElement*>(defined);
}

// The numbers of DataToStringVector's texts, read as they are met; the values before the first text
// that is no number are kept, as when the texts were all taken first.
bool DescParserW::DataToIntVector(const DataElement* element, std::vector<int>* out) {
    out->clear();
    bool numbers = true;
    auto take = [&](const std::wstring& text) {
        int value = 0;
        if (numbers && (numbers = ParseInt(text, value))) // WStringToInt, inline
            out->push_back(value);
    };
    if (element->mIsList) {
        const auto& list = static_cast<const ListDataElement&>(*element);
        out->reserve(list.mElementVector.size());
        // A list of plain numbers, as every rectangle and offset is, needs none of the walk below.
        bool plain = true;
        for (const auto& entry : list.mElementVector) {
            if (entry->mIsList) {
                plain = false;
                break;
            }
            const std::wstring& text = static_cast<const SingleDataElementW&>(*entry).mString;
            if (text.empty())
                continue;
            if (!IsNumberStart(text[0])) {
                plain = false;
                break;
            }
            take(text);
        }
        if (plain)
            return numbers;
        out->clear();
        numbers = true;
        if (!VisitDereferencedTexts(list, take)) {
            out->clear();
            return false;
        }
        return numbers;
    }
    const std::wstring& text = static_cast<const SingleDataElementW*>(element)->mString;
    const DataElement* defined = FindDefine(text);
    if (defined == nullptr)
        return UndefinedName(text);
    if (!defined->mIsList)
        return false;
    const auto& values = static_cast<const ListDataElement*>(defined)->mElementVector;
    for (const auto& value : values)
        if (value->mIsList)
            return false;
    out->reserve(values.size());
    for (const auto& value : values)
        take(static_cast<const SingleDataElementW&>(*value).mString);
    return numbers;
}

bool DescParserW::DataToDoubleVector(const DataElement* element, std::vector<double>* out) {
    out->clear();
    std::vector<std::wstring> texts;
    if (!DataToStringVector(element, &texts))
        return false;
    out->reserve(texts.size());
    for (const std::wstring& text : texts) {
        double value = 0;
        if (!WStringToDouble(text, value))
            return false;
        out->push_back(value);
    }
    return true;
}

} // namespace Kavo
