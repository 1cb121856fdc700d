#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kavo/graphics/data_element.h"

namespace Kavo {

// Reads descriptor files: statements separated by ';', each a command word followed by parameters
// that are tokens, quoted strings or parenthesised lists, with names defined by earlier statements.
// The parser knows no commands: a derived class executes each statement in HandleCommand and uses
// the value readers below for its parameters. All text is wide (UTF-16 units).
class DescParserW {
public:
    enum CommandSeparators {
        SeparateAtSemicolon = 1, // a ';' outside quotes ends a statement
    };

    int mCmdSep = SeparateAtSemicolon;
    std::wstring mError;       // the text the base Error stores
    int mCurrentLineNum = 0;   // 1-based line of the statement being collected; 0 outside loading
    std::wstring mCurrentLine; // the statement being collected
    // Orders names as their upper-case forms, so that a name is found in any letter case without
    // an upper-cased copy of it.
    struct UpperCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };
    std::map<std::wstring, std::unique_ptr<DataElement>, UpperCaseLess> mDefineMap; // keys upper-cased

    DescParserW() = default;
    DescParserW(const DescParserW&) = delete;
    DescParserW& operator=(const DescParserW&) = delete;
    virtual ~DescParserW() = default;

    // Stores the text and returns false.
    virtual bool Error(const std::wstring& text);
    // The value defined under the upper-cased name, or null.
    virtual DataElement* FindDefine(const std::wstring& name);
    // Executes one statement; its first element is the command word. The statement is dropped after
    // it, so the handler may take its elements.
    virtual bool HandleCommand(ListDataElement& params) = 0;

    // Reads the file through the pak layer and executes every statement; stops at the first that
    // fails. False also when the file cannot be opened (without an error text).
    bool LoadDescriptor(const std::string& fileName);
    bool ParseDescriptorLine(const std::wstring& line);
    // Tokenises `text` from `*pos` (0 when null) into `list`; inside a list it returns at the ')'.
    bool GetNextDataElement(const std::wstring& text, ListDataElement* list, bool insideList, size_t* pos = nullptr);
    // Appends `src` to `dest` with every name replaced by its value and every quoted string unquoted.
    bool Dereference(const ListDataElement& src, ListDataElement* dest);
    // Makes `list` what Dereference would give for it, keeping its own elements where they stay as
    // they are; on failure `list` is left partly done.
    bool DereferenceInPlace(ListDataElement& list);

    // Starts with a digit, '-', '+' or a quote.
    static bool IsImmediate(const std::wstring& token);
    // Drops the quote characters of a quoted token; a doubled quote stands for one. Other tokens
    // come back unchanged.
    static std::wstring Unquote(const std::wstring& token);
    static void UnquoteInPlace(std::wstring& token); // the same, without a copy
    // A token's text; a list as "(" + its elements joined by ", " + ")".
    static std::wstring ElementToString(const DataElement* element);

    // Value readers for command handlers.
    bool DataToString(const DataElement* element, std::wstring* out);
    bool DataToStringVector(const DataElement* element, std::vector<std::wstring>* out);
    bool DataToListElement(const DataElement* element, ListDataElement* out);
    // The list DataToListElement would give, without copying a defined one: a list element is
    // dereferenced into `scratch`, a name gives its defined list itself. Null where it fails.
    const ListDataElement* ListValue(const DataElement* element, ListDataElement& scratch);
    bool DataToIntVector(const DataElement* element, std::vector<int>* out);
    bool DataToDoubleVector(const DataElement* element, std::vector<double>* out);

    static constexpr int kMaxListDepth = 64;

private:
    bool UndefinedName(const std::wstring& name);
    // What DataToStringVector gives for a list: the texts of dereferencing it, read without copying
    // its elements first; false where a value is a list, after the first undefined name is reported.
    bool DereferencedTexts(const ListDataElement& src, std::vector<std::wstring>* out);
    // Walks those texts, giving each to `take`, so that a reader of numbers copies none of them.
    template <typename Take>
    bool VisitDereferencedTexts(const ListDataElement& src, Take&& take);
    static void AppendElementText(const DataElement* element, std::wstring& out);

    // Reads the token that starts at `at` into `list` a character at a time, as a token with a
    // backslash needs, and leaves `at` after it.
    bool ReadToken(std::wstring_view text, size_t& at, ListDataElement* list);

    int mListDepth = 0;
};

} // namespace Kavo
