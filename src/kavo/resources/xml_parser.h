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
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/unchecked_dynamic_type.h"

struct PakFile;

namespace Kavo {

// Leaves the elements a resize adds unset: the parser's text buffer grows only to be filled at once by
// a read or a copy, and clearing a whole file's worth first would cost a pass over it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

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
    // includes the element it closes. Empty while the parser gives no sections.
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
    // error "Unable to open file <name>" when it is found nowhere, or
    // "Unable to read file <name>" when the disk failed a read (ReadFailed).
    bool OpenFile(const std::string& file_name);
    // Parses bytes held in memory (copied) as if they were the named file.
    void OpenBuffer(std::string_view bytes, const std::string& file_name);

    // The next element; false at the end of the input or on an error.
    TARVO_UNCHECKED_DYNAMIC_TYPE bool NextElement(XMLElement* element);

    bool HasFailed() const { return mHasFailed; }
    // The last OpenFile met a read error: the file may be whole, what it holds is unknown.
    bool ReadFailed() const { return mReadFailed; }
    const std::wstring& GetErrorText() const { return mErrorText; }
    int GetCurrentLineNum() const { return mLineNum; }
    std::string GetFileName() const { return mFileName; }

    // The character reader the byte-order mark chose: UTF-8 after its mark;
    // single bytes (each byte one unit) without a mark.
    bool ReadsUtf8() const { return mEncoding == Encoding::Utf8; }
    bool ReadsSingleBytes() const { return mEncoding == Encoding::SingleByte; }

    // Tags and texts of the plainest forms are read at once (the default) or, off, character by
    // character as all others are; the two give the same elements, which a test holds them to.
    void SetReadsPlainAtOnce(bool on) { mPlainAtOnce = on; }
    // While on, a start tag read at once gives its attributes as the bytes of the text
    // (PlainAttributes) rather than in the element; other tags fill the element as ever.
    void SetGivesPlainAttributesAsBytes(bool on) { mGivesPlainAttributes = on; }
    // Whether elements carry their section (the default); readers that do not look at it save its copy.
    void SetGivesSections(bool on) { mGivesSections = on; }
    struct PlainAttribute {
        std::string_view name;
        std::string_view value;
    };
    // The attributes of the start tag the last call gave, in document order, when they came as
    // bytes; null when they are in the element. Valid until the next call.
    const std::vector<PlainAttribute>* PlainAttributes() const {
        return mHasPlainAttributes ? &mPlainAttributes : nullptr;
    }
    // The name of that start tag as the bytes of the text, while PlainAttributes gives its attributes.
    std::string_view PlainName() const { return mPlainName; }

    // While on, start tags not given as bytes give their attributes as views of decoded text
    // (AttributeView) rather than in the element, whose map then stays empty: no attribute costs
    // a node or strings of its own.
    void SetGivesAttributeViews(bool on) { mGivesAttributeViews = on; }
    struct AttributeView {
        std::wstring_view name;
        std::wstring_view value;
    };
    // The number of attributes of the start tag the last call gave as views: each as it was
    // read, in document order, a repeated name again and "/" too (where the map keeps one
    // entry per name, the last value). Views are valid until the next call.
    size_t AttributeViewCount() const { return mAttributeExtents.size(); }
    TARVO_UNCHECKED_DYNAMIC_TYPE AttributeView AttributeViewAt(size_t index) const {
        const AttributeExtent& at = mAttributeExtents[index];
        const wchar_t* const text = mAttributeText.data();
        return {{text + at.name, at.value - at.name}, {text + at.value, at.end - at.value}};
    }

private:
    using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

    enum class Encoding {
        SingleByte,
        Utf8,
        Utf16
    };
    enum class Got {
        Char,
        End,
        Illegal
    };

    // Closes the file and empties the text, taking the memory a parser before left on this thread.
    void StartText();
    void Reset(const std::string& file_name);
    void CloseFile();
    bool NextByte(uint8_t& byte) {
        if (mPos == mBytes.size())
            return false;
        byte = mBytes[mPos++];
        return true;
    }
    // Bytes below this are characters as they are: all in single-byte text, those below 0x80 in UTF-8
    // after its mark, none in UTF-16.
    unsigned PlainLimit() const {
        if (mEncoding == Encoding::SingleByte)
            return 256;
        return mEncoding == Encoding::Utf8 && !mFirstChar ? 0x80 : 0;
    }
    // Sets mPlainBelow after a change of the encoding, the mark, the pushed-back or the pending characters.
    void UpdatePlainBelow() { mPlainBelow = mPushBack.empty() && mPendingUnit == 0 ? PlainLimit() : 0; }
    TARVO_UNCHECKED_DYNAMIC_TYPE Got GetChar(wchar_t& ch) {
        if (mPos < mBytes.size() && mBytes[mPos] < mPlainBelow) {
            ch = mBytes[mPos++];
            if (ch == L'\n')
                ++mLineNum;
            return Got::Char;
        }
        return GetCharSlow(ch);
    }
    Got GetCharSlow(wchar_t& ch);
    Got ReadSingleByte(wchar_t& ch);
    Got ReadUtf8(wchar_t& ch);
    Got ReadUtf16(wchar_t& ch);
    bool ReadUtf16Unit(uint16_t& unit);
    // The number of bytes from the read position that are characters of the class `mask` (see the
    // table in the source), each byte its own character; 0 when the next characters come otherwise.
    TARVO_UNCHECKED_DYNAMIC_TYPE size_t PlainRun(uint8_t mask) const;
    // Reads past the white space at the read position, counting its line feeds.
    TARVO_UNCHECKED_DYNAMIC_TYPE void SkipBlanks();
    // Takes `length` plain bytes into `text`.
    TARVO_UNCHECKED_DYNAMIC_TYPE void TakeRun(std::wstring& text, size_t length);
    // Reads a start or end tag of the plainest form at once, right after its '<': a name, then
    // attributes each of blank space, a name, '=' and a quoted value with no entity or line feed,
    // then blank space and '>' or "/>" (an end tag: no attributes and '>'). Fills the element as the
    // reading by characters would and gives NextElement's answer; nothing when the tag has another
    // form, with nothing read.
    TARVO_UNCHECKED_DYNAMIC_TYPE std::optional<bool> ReadPlainTag(XMLElement* element);
    // Reads the rest of a text whose first character (no entity) the element holds, when it is of
    // the plainest form: words of characters other than quotes and brackets, blank space between
    // them, up to a '<' (left unread). False, with nothing read, for any other form.
    bool ReadPlainText(XMLElement* element);
    bool Fail(const wchar_t* text);
    bool Fail(std::wstring text);
    // Ends the innermost section, which must be `name`; false with the error set otherwise.
    bool CloseSection(const std::wstring& name);
    // Empties the element, keeping its attribute nodes and names for reuse by AddAttribute.
    void Recycle(XMLElement* element);
    // Stores the attribute in the element or, giving views, in the attribute text; `value` is
    // taken (its storage swapped for spare).
    void AddAttribute(XMLElement* element, const std::wstring& name, std::wstring& value);

    std::string mFileName;
    std::wstring mErrorText;
    bool mHasFailed = false;
    bool mReadFailed = false;
    int mLineNum = 0;
    PakFile* mFile = nullptr;
    // The whole text, read at opening; mPos is the next byte.
    Bytes mBytes;
    size_t mPos = 0;
    std::vector<wchar_t> mPushBack;
    // The name of a self-closing tag whose end tag the next call gives, as if "</name>" were pushed back.
    std::wstring mPendingEnd;
    std::wstring mSection;
    // Scratch of NextElement, kept so that its capacity is reused.
    std::wstring mAttributeName;
    std::wstring mAttributeValue;
    // Attribute nodes and names of earlier elements, whose storage the next ones reuse.
    std::vector<std::map<std::wstring, std::wstring>::node_type> mSpareNodes;
    std::vector<std::wstring> mSpareNames;
    Encoding mEncoding = Encoding::Utf8;
    bool mFirstChar = true;
    bool mByteSwap = false;
    // A low surrogate still to deliver after its high one.
    wchar_t mPendingUnit = 0;
    // Bytes below this at the read position are the next characters as they are: PlainLimit() while
    // nothing is pushed back or pending, else 0. Kept so that reading a character tests one bound.
    unsigned mPlainBelow = 0;
    // Whether ReadPlainTag and ReadPlainText may read; off, everything is read by characters.
    bool mPlainAtOnce = true;
    bool mGivesPlainAttributes = false;
    bool mGivesSections = true;
    bool mHasPlainAttributes = false;
    std::vector<PlainAttribute> mPlainAttributes;
    std::string_view mPlainName;
    bool mGivesAttributeViews = false;
    // The names and values given as views, one after another; each extent holds where a name,
    // its value and the value's end are in the text.
    struct AttributeExtent {
        size_t name;
        size_t value;
        size_t end;
    };
    std::wstring mAttributeText;
    std::vector<AttributeExtent> mAttributeExtents;
};

} // namespace Kavo
