#include "kavo/graphics/desc_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "kavo/common.h"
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

// Reads the characters of a descriptor file in the encoding its first bytes chose. The file is read
// whole at opening, so that each character is a step through memory rather than a call into the file
// layer.
class DescriptorReader {
public:
    enum class Encoding {
        Bytes,
        Utf16Le,
        Utf16Be
    };

    explicit DescriptorReader(PakFile* file) {
        // Room for the whole file at once, where its size can be told.
        if (PakFSeek(file, 0, SEEK_END) == 0) {
            const int size = PakFTell(file);
            PakFSeek(file, 0, SEEK_SET);
            if (size > 0)
                mBytes.reserve(size_t(size));
        }
        uint8_t block[4096];
        for (size_t got; (got = PakFRead(block, 1, sizeof block, file)) > 0;)
            mBytes.insert(mBytes.end(), block, block + got);
        if (mBytes.size() >= 2 && mBytes[0] == 0xFF && mBytes[1] == 0xFE)
            mEncoding = Encoding::Utf16Le;
        else if (mBytes.size() >= 2 && mBytes[0] == 0xFE && mBytes[1] == 0xFF)
            mEncoding = Encoding::Utf16Be;
        if (mEncoding != Encoding::Bytes)
            mPos = 2;
    }

    // True when no whole character is left (a lone last byte of UTF-16 text is none).
    bool AtEnd() const { return mBytes.size() - mPos < (mEncoding == Encoding::Bytes ? 1u : 2u); }

    // False at the end of the input, and at the unit 0xFFFF, which ends a statement as the end does.
    bool Next(wchar_t& c) {
        if (AtEnd())
            return false;
        if (mEncoding == Encoding::Bytes) {
            c = static_cast<wchar_t>(mBytes[mPos++]);
            return true;
        }
        const uint8_t first = mBytes[mPos], second = mBytes[mPos + 1];
        mPos += 2;
        const auto unit =
            static_cast<uint16_t>(mEncoding == Encoding::Utf16Le ? first | second << 8 : first << 8 | second);
        if (unit == 0xFFFF)
            return false;
        c = static_cast<wchar_t>(unit);
        return true;
    }

private:
    std::vector<uint8_t> mBytes;
    size_t mPos = 0;
    Encoding mEncoding = Encoding::Bytes;
};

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
    int lineCounter = 0;
    bool failed = false;

    PakFile* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    DescriptorReader reader(file);
    PakFClose(file);

    while (!reader.AtEnd()) {
        bool inComment = false;
        bool atLineStart = true;
        bool inSingle = false;
        bool inDouble = false;
        bool escaped = false;
        wchar_t c = 0;
        while (reader.Next(c)) {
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
            if (c == L'\'' && !inDouble && !escaped)
                inSingle = !inSingle;
            else if (c == L'"' && !inSingle && !escaped)
                inDouble = !inDouble;
            else if (c == L';' && !inSingle && !inDouble && (mCmdSep & SeparateAtSemicolon))
                break;
            if (escaped) {
                mCurrentLine.push_back(L'\\');
                escaped = false;
            }
            if (mCurrentLine.empty())
                mCurrentLineNum = lineCounter + 1;
            mCurrentLine.push_back(c);
        }
        if (!mCurrentLine.empty()) {
            if (!ParseDescriptorLine(mCurrentLine)) {
                failed = true;
                break;
            }
            mCurrentLine.clear();
        }
    }

    mCurrentLine.clear();
    mCurrentLineNum = 0;
    return !failed;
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
    // A nested list starts only between tokens, so the token text is free when this is entered.
    SingleDataElementW* token = nullptr;
    mTokenText.clear();
    bool inSingle = false;
    bool inDouble = false;
    bool escaped = false;
    auto append = [&](wchar_t c) {
        if (token == nullptr) {
            auto created = std::make_unique<SingleDataElementW>();
            token = created.get();
            AddElement(list, std::move(created));
        }
        mTokenText.push_back(c);
    };
    auto endToken = [&] {
        if (token == nullptr)
            return;
        token->mString.assign(mTokenText);
        mTokenText.clear();
        token = nullptr;
    };
    auto result = [&](bool ok) {
        endToken();
        if (pos != nullptr)
            *pos = at;
        return ok;
    };

    while (true) {
        if (at >= text.size()) {
            if (inSingle)
                return result(Error(L"Unterminated Single Quotes"));
            if (inDouble)
                return result(Error(L"Unterminated Double Quotes"));
            if (insideList)
                return result(Error(L"Unterminated List"));
            return result(true);
        }
        wchar_t c = text[at++];
        if (escaped) {
            append(c);
            escaped = false;
            continue;
        }
        if (c == L'\'' && !inDouble)
            inSingle = !inSingle;
        else if (c == L'"' && !inSingle)
            inDouble = !inDouble;
        if (c == L'\\') {
            escaped = true;
        } else if (inSingle || inDouble) {
            append(c);
        } else if (c == L')') {
            if (insideList)
                return result(true);
            return result(Error(L"Unexpected List End"));
        } else if (c == L'(') {
            if (token != nullptr)
                return result(Error(L"Unexpected List Start"));
            // Lists nest by recursion here and in every reader: a bound keeps hostile input off the stack's end.
            if (mListDepth >= kMaxListDepth)
                return result(Error(L"Lists Nested Too Deeply"));
            auto nested = std::make_unique<ListDataElement>();
            ++mListDepth;
            bool ok = GetNextDataElement(text, nested.get(), true, &at);
            --mListDepth;
            AddElement(list, std::move(nested));
            if (!ok)
                return result(false);
        } else if (IsSeparator(c)) {
            endToken();
        } else {
            append(c);
        }
    }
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
                text = Unquote(text);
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
    if (token.empty() || !IsQuote(token[0]))
        return token;
    const wchar_t quote = token[0];
    std::wstring out;
    out.reserve(token.size());
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] != quote || (i > 0 && token[i - 1] == quote))
            out.push_back(token[i]);
    }
    return out;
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
        if (numbers && (numbers = WStringToInt(text, value)))
            out->push_back(value);
    };
    if (element->mIsList) {
        const auto& list = static_cast<const ListDataElement&>(*element);
        out->reserve(list.mElementVector.size());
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
