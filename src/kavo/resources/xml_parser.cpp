#include "kavo/resources/xml_parser.h"

#include "kavo/common.h"
#include "kavo/resources/pak_interface.h"

namespace Kavo {

namespace {

constexpr size_t kBlockSize = 4096;

// The C runtime's white space in its "C" locale.
bool IsSpace(wchar_t ch) { return ch == L' ' || (ch >= L'\t' && ch <= L'\r'); }

// Entities are rare: most texts pass unchanged, without a copy.
void Decode(std::wstring& text) {
    if (text.find(L'&') != std::wstring::npos)
        text = XMLDecodeString(text);
}

bool EndsWith(const std::wstring& text, std::wstring_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() { CloseFile(); }

bool XMLParser::OpenFile(const std::string& file_name) {
    CloseFile();
    mBytes.clear();
    mPos = 0;
    mFile = PakFOpen(file_name.c_str(), "r");
    if (mFile == nullptr) {
        mLineNum = 0;
        return Fail(L"Unable to open file " + StringToWString(file_name));
    }
    Refill();
    Reset(file_name);
    return true;
}

void XMLParser::CloseFile() {
    if (mFile != nullptr)
        PakFClose(mFile);
    mFile = nullptr;
}

bool XMLParser::Refill() {
    if (mFile == nullptr)
        return false;
    mBytes.resize(kBlockSize);
    mBytes.resize(PakFRead(mBytes.data(), 1, kBlockSize, mFile));
    mPos = 0;
    return !mBytes.empty();
}

void XMLParser::OpenBuffer(std::string_view bytes, const std::string& file_name) {
    CloseFile();
    mBytes.assign(bytes.begin(), bytes.end());
    mPos = 0;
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
    mLineNum = 1;
    mHasFailed = false;
    mErrorText.clear();
    mFirstChar = true;
    mByteSwap = false;
    mPendingUnit = 0;
}

bool XMLParser::Fail(const wchar_t* text) { return Fail(std::wstring(text)); }

bool XMLParser::Fail(std::wstring text) {
    mErrorText = std::move(text);
    mHasFailed = true;
    return false;
}

XMLParser::Got XMLParser::GetChar(wchar_t& ch) {
    // Fast path: a plain byte straight from the buffer.
    if (mPos < mBytes.size() && mPushBack.empty() && mPendingUnit == 0 &&
        (mEncoding == Encoding::SingleByte || (mEncoding == Encoding::Utf8 && mBytes[mPos] < 0x80 && !mFirstChar))) {
        ch = mBytes[mPos++];
        if (ch == L'\n')
            ++mLineNum;
        return Got::Char;
    }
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
        if (got != Got::Char)
            return got;
    }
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
        // Only a mark at the very start is a byte-order mark.
        const bool first_char = mFirstChar;
        mFirstChar = false;
        if (first_char && code == 0xFEFF)
            continue;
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

void XMLParser::AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value) {
    element->mAttributes[name] = value;
    if (name != L"/")
        element->mAttributeOrder.push_back(name);
}

bool XMLParser::NextElement(XMLElement* element) {
    for (;;) {
        element->mKind = XMLElement::KIND_NONE;
        element->mSection = mSection;
        element->mValue.clear();
        element->mInstruction.clear();
        element->mAttributes.clear();
        element->mAttributeOrder.clear();

        bool in_quotes = false;
        bool pending_space = false;
        bool attribute_mode = false;
        bool in_value = false;
        bool quote_closed = false;
        std::wstring& attribute_name = mAttributeName;
        std::wstring& attribute_value = mAttributeValue;
        attribute_name.clear();
        attribute_value.clear();
        int& kind = element->mKind;
        std::wstring& value = element->mValue;
        std::wstring& instruction = element->mInstruction;

        auto store_attribute = [&] {
            Decode(attribute_name);
            Decode(attribute_value);
            AddAttribute(element, attribute_name, attribute_value);
            attribute_name.clear();
            attribute_value.clear();
        };

        // Takes a character into the tag name, the attribute or the text.
        auto keep = [&](wchar_t ch) {
            if (kind == XMLElement::KIND_NONE)
                kind = XMLElement::KIND_TEXT;
            if (kind == XMLElement::KIND_START) {
                if (pending_space) {
                    if (!attribute_mode) {
                        attribute_mode = true;
                        in_value = false;
                    } else if ((!in_value && ch != L'=') ||
                               (in_value && (!attribute_value.empty() || quote_closed))) {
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
                continue;
            }
            if (kind == XMLElement::KIND_INSTRUCTION) {
                std::wstring& field = (instruction.empty() && !IsSpace(ch)) ? value : instruction;
                field += ch;
                if (ch == L'>' && EndsWith(field, L"?>")) {
                    field.resize(field.size() - 2);
                    complete = true;
                }
                continue;
            }

            if (ch == L'"') {
                in_quotes = !in_quotes;
                if (!in_quotes)
                    quote_closed = true;
                if (kind == XMLElement::KIND_NONE || kind == XMLElement::KIND_TEXT)
                    keep(ch);
            } else if (in_quotes) {
                keep(ch);
            } else if (ch == L'<') {
                if (kind == XMLElement::KIND_TEXT) {
                    mPushBack.push_back(ch);
                    complete = true;
                } else if (kind == XMLElement::KIND_NONE) {
                    kind = XMLElement::KIND_START;
                } else {
                    return Fail(L"Unexpected '<'");
                }
            } else if (ch == L'>') {
                if (kind == XMLElement::KIND_START) {
                    bool self_closing = false;
                    if (attribute_name == L"/") {
                        self_closing = true;
                    } else if (!attribute_name.empty()) {
                        Decode(attribute_name);
                        Decode(attribute_value);
                        AddAttribute(element, attribute_name, attribute_value);
                        std::wstring& stored = element->mAttributes[attribute_name];
                        if (EndsWith(stored, L"/")) {
                            // "name=value/>": the '/' closes the tag. The value is
                            // replaced in place, so the name stays once in the order.
                            stored.pop_back();
                            Decode(stored);
                            self_closing = true;
                        }
                    } else if (EndsWith(value, L"/")) {
                        value.pop_back();
                        self_closing = true;
                    }
                    if (self_closing) {
                        mPushBack.push_back(L'>');
                        mPushBack.insert(mPushBack.end(), value.rbegin(), value.rend());
                        mPushBack.push_back(L'/');
                        mPushBack.push_back(L'<');
                    }
                    attribute_name.clear();
                    attribute_value.clear();
                    if (!mSection.empty())
                        mSection += L'/';
                    mSection += value;
                    complete = true;
                } else if (kind == XMLElement::KIND_END) {
                    const size_t slash = mSection.rfind(L'/');
                    if (slash == std::wstring::npos && mSection.empty())
                        return Fail(L"Unexpected End");
                    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
                    const std::wstring component = mSection.substr(start);
                    if (component != value)
                        return Fail(L"End '" + value + L"' Doesn't Match Start '" + component + L"'");
                    mSection.resize(slash == std::wstring::npos ? 0 : slash);
                    complete = true;
                } else {
                    return Fail(L"Unexpected '>'");
                }
            } else if (ch == L'/' && kind == XMLElement::KIND_START && value.empty()) {
                kind = XMLElement::KIND_END;
            } else if (ch == L'?' && kind == XMLElement::KIND_START && value.empty()) {
                kind = XMLElement::KIND_INSTRUCTION;
            } else if (IsSpace(ch)) {
                if (!value.empty())
                    pending_space = true;
                if (kind == XMLElement::KIND_START && value == L"!--")
                    kind = XMLElement::KIND_COMMENT;
            } else if (ch < L'!') {
                return Fail(L"Illegal Character");
            } else {
                keep(ch);
            }
        }

        if (!attribute_name.empty())
            store_attribute();
        Decode(value);
        if (kind != XMLElement::KIND_COMMENT)
            return true;
    }
}

} // namespace Kavo
