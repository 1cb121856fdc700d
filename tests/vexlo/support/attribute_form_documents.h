#pragma once
// Documents whose tags come in the forms the parser reads at once and in the others: repeated
// names, code-page and control bytes, entities, a UTF-8 mark, more attributes than a tag read at
// once holds, odd spacing. Readers that take plain tags as bytes must give what they give from
// the parser's elements.
#include <string>
#include <vector>

inline std::vector<std::string> attribute_form_documents() {
    std::string many = "<r><m";
    for (char name = 'a'; name <= 'r'; ++name)
        many += std::string(" ") + name + "=\"" + name + "\"";
    many += "/></r>";
    // Enough names out of order, one of them repeated, that a tag's order is not built by insertion.
    std::string unsorted = "<r><u";
    for (char name = 'r'; name >= 'a'; --name)
        unsorted += std::string(" ") + name + "=\"" + name + "\"";
    unsorted += " c=\"again\"/></r>";
    return {
        "<r><a z=\"1\" a=\"2\" z=\"3\"/><b k=\"\xE9\xF1\" m=\"x&amp;y\" c=\"\x01\"/></r>",
        "\xEF\xBB\xBF<r><a n=\"v\" b=\"w\" n=\"\"><c q=\"1\"/>text</a><d e=\"\xD0\x96\"/></r>",
        "<r t=\"1\"><a x = \"1\" y=2 /><b/ k=\"v\"><c k=\"v/\"/></b></r>",
        "<r><a k=\"line\nfeed\" \xE9=\"\xE9\"/><a k=\"again\"/>words <b>more</b></r>",
        many,
        unsorted,
    };
}
