#pragma once
// A pull parser for the program's XML files: each NextElement call delivers
// one start tag (with its attributes), end tag, text or processing
// instruction; comments are skipped. No tree is built. Names, texts and
// attribute values arrive as wide strings of UTF-16 units.
//
// The subset understood: tags, attributes, self-closing tags (delivered as a
// start and an end element), text with white space folded, instructions,
// comments and the entities of XMLDecodeString. No DOCTYPE, CDATA, namespaces
// or numeric references. The text encoding follows the byte-order mark:
// UTF-16 (either order), UTF-8, or, without a mark, one unit per byte.
//
// An error stops the parse; HasFailed and GetErrorText tell what happened,
// GetCurrentLineNum and GetFileName where.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct PakFile;

namespace Kavo {

class XMLElement {
public:
    enum Kind : int {
        KIND_NONE = 0,
        KIND_START = 1,
        KIND_END = 2,
        KIND_TEXT = 3,
        KIND_INSTRUCTION = 4,
        KIND_COMMENT = 5,
    };

    int mKind = KIND_NONE;
    // Names of the enclosing start tags joined by '/'; an end tag's section
    // includes the element it closes.
    std::wstring mSection;
    // Tag name, text, instruction target, or "!--".
    std::wstring mValue;
    // An instruction's text after its target (leading space kept).
    std::wstring mInstruction;
    std::map<std::wstring, std::wstring> mAttributes;
    // Attribute names in document order; a repeated name appears again.
    std::vector<std::wstring> mAttributeOrder;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens the file through the pak-aware file functions; false with the
    // error "Unable to open file <name>" when it is found nowhere.
    bool OpenFile(const std::string& file_name);
    // Parses bytes held in memory (copied) as if they were the named file.
    void OpenBuffer(std::string_view bytes, const std::string& file_name);

    // The next element; false at the end of the input or on an error.
    bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    std::wstring GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    // The character reader the byte-order mark chose: UTF-8 after its mark;
    // single bytes (each byte one unit) without a mark.
    bool ReadsUtf8() const { return mEncoding == Encoding::Utf8; }
    bool ReadsSingleBytes() const { return mEncoding == Encoding::SingleByte; }

private:
    enum class Encoding { SingleByte, Utf8, Utf16 };
    enum class Got { Char, End, Illegal };

    void Reset(const std::string& file_name);
    void CloseFile();
    bool Refill();
    bool NextByte(uint8_t& byte) {
        if (mPos == mBytes.size() && !Refill())
            return false;
        byte = mBytes[mPos++];
        return true;
    }
    Got GetChar(wchar_t& ch);
    Got ReadSingleByte(wchar_t& ch);
    Got ReadUtf8(wchar_t& ch);
    Got ReadUtf16(wchar_t& ch);
    bool ReadUtf16Unit(uint16_t& unit);
    bool Fail(const wchar_t* text);
    bool Fail(std::wstring text);
    void AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);

    std::string mFileName;
    std::wstring mErrorText;
    bool mHasFailed = false;
    int mLineNum = 0;
    PakFile* mFile = nullptr;
    // Bytes not yet read: the whole text of a buffer, or the current block of a file.
    std::vector<uint8_t> mBytes;
    size_t mPos = 0;
    std::vector<wchar_t> mPushBack;
    std::wstring mSection;
    // Scratch of NextElement, kept so that its capacity is reused.
    std::wstring mAttributeName;
    std::wstring mAttributeValue;
    Encoding mEncoding = Encoding::Utf8;
    bool mFirstChar = true;
    bool mByteSwap = false;
    // A low surrogate still to deliver after its high one.
    wchar_t mPendingUnit = 0;
};

} // namespace Kavo
