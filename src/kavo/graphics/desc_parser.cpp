#include "kavo/graphics/desc_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "kavo/common.h"
#include "kavo/parse_int.h"
#include "kavo/resources/pak_interface.h"

namespace Kavo {
namespace {

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L','; }

bool IsQuote(wchar_t c) { return c == L'\'' || c == L'"'; }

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
            // Which byte of a unit is the high one, chosen once for the block.
            const size_t high = mEncoding == Encoding::Utf16Le ? 1 : 0;
            for (size_t k = 0; k < count; ++k)
                mChars[k] = static_cast<wchar_t>(units[2 * k + high] << 8 | units[2 * k + 1 - high]);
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

// A UTF-16 unit that ends a statement as the end of the file does, wherever it stands.
constexpr wchar_t kStatementStop = 0xFFFF;

// Characters that the statement collector copies as they are, quotes aside, once a line has begun
// outside a comment: all but line ends, escapes, the separator and the stop unit.
bool IsPlain(wchar_t c) {
    constexpr uint64_t kSpecial = 1ull << '\r' | 1ull << '\n' | 1ull << ';';
    const auto code = static_cast<uint32_t>(c);
    return code < 64 ? !(kSpecial >> code & 1) : c != L'\\' && c != kStatementStop;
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
                    if (d == L'\'') {
                        inSingle = inDouble ? inSingle : !inSingle;
                    } else if (d == L'"') {
                        inDouble = inSingle ? inDouble : !inDouble;
                    } else if (!IsPlain(d)) {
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
    auto result = [&](bool ok) {
        if (pos != nullptr)
            *pos = at;
        return ok;
    };
    while (at < text.size()) {
        const wchar_t c = text[at];
        if (IsSeparator(c)) {
            ++at;
        } else if (c == L')') {
            ++at;
            return result(insideList ? true : Error(L"Unexpected List End"));
        } else if (c == L'(') {
            ++at;
            // Lists nest by recursion here and in every reader: a bound keeps hostile input off the stack's end.
            if (mListDepth >= kMaxListDepth)
                return result(Error(L"Lists Nested Too Deeply"));
            auto nested = std::make_unique<ListDataElement>();
            ++mListDepth;
            const bool ok = GetNextDataElement(text, nested.get(), true, &at);
            --mListDepth;
            AddElement(list, std::move(nested));
            if (!ok)
                return result(false);
        } else {
            if (!ReadToken(text, at, list))
                return result(false);
            // A list must be set apart from the token before it.
            if (at < text.size() && text[at] == L'(') {
                ++at;
                return result(Error(L"Unexpected List Start"));
            }
        }
    }
    return result(insideList ? Error(L"Unterminated List") : true);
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
            if (!DereferenceInPlace(static_cast<ListDataElement&>(*element)))
                return false;
        } else {
            std::wstring& text = static_cast<SingleDataElementW&>(*element).mString;
            if (text.empty())
                continue;
            if (IsQuote(text[0])) {
                UnquoteInPlace(text);
            } else if (!IsImmediate(text)) {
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
    elements.resize(kept);
    return true;
}

bool DescParserW::IsImmediate(const std::wstring& token) {
    if (token.empty())
        return false;
    wchar_t c = token[0];
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || IsQuote(c);
}

std::wstring DescParserW::Unquote(const std::wstring& token) {
    std::wstring out(token);
    UnquoteInPlace(out);
    return out;
}

void DescParserW::UnquoteInPlace(std::wstring& token) {
    if (token.empty() || !IsQuote(token[0]))
        return;
    const wchar_t quote = token[0];
    size_t kept = 0;
    wchar_t previous = 0;
    for (const wchar_t c : token) {
        if (c != quote || previous == quote)
            token[kept++] = c;
        previous = c;
    }
    token.resize(kept);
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
            const std::wstring* text =
                entry->mIsList ? nullptr : &static_cast<const SingleDataElementW&>(*entry).mString;
            if (text == nullptr || (!text->empty() && (IsQuote((*text)[0]) || !IsImmediate(*text)))) {
                plain = false;
                break;
            }
            int value = 0;
            if (!text->empty() && numbers && (numbers = ParseInt(*text, value)))
                out->push_back(value);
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
