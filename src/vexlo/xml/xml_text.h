#pragma once
// Text on its way between the framework's XML parser, the GUI layer's files
// and memory.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kavo/resources/xml_parser.h"

namespace tarvo::vexlo {

// The parser's text in the ANSI code page. A file without a byte-order mark
// arrives one unit per byte, and those bytes are ANSI text already; other
// text is converted (empty when it does not convert).
std::string parser_text_to_narrow(const Kavo::XMLParser& parser, std::wstring_view text);
// The parser's text as Unicode; the bytes of a file without a mark are read
// in the ANSI code page, the encoding the GUI layer's files declare.
std::wstring parser_text_to_wide(const Kavo::XMLParser& parser, const std::wstring& text);
// The parser's text as Unicode (parser_text_to_wide) then in the ANSI code page, without the
// Unicode copy where the text is as it came.
std::string parser_value_to_narrow(const Kavo::XMLParser& parser, std::wstring_view text);
// A start tag's path in the ANSI code page: its section, "/" and its name
// ("/root" for the root, "root/a" for an element a in it).
std::string parser_element_path(const Kavo::XMLParser& parser, const Kavo::XMLElement& element);

// Sorts a tag's attributes (or their indices) stably: a repeated name keeps its order. A tag
// mostly has a few, sorted by insertion without a buffer; a long one must not cost their square.
template <class Iterator, class Less>
void sort_attributes_stably(Iterator begin, Iterator end, const Less& less) {
    if (end - begin > 16) {
        std::stable_sort(begin, end, less);
        return;
    }
    for (Iterator i = begin; i != end; ++i)
        for (Iterator j = i; j != begin && less(*j, *(j - 1)); --j)
            std::iter_swap(j, j - 1);
}

// The indices of a tag's `count` attributes, whose names `name_of(index)` gives in document
// order, in the order of the element's map: by name, each name once with its last value.
template <class NameOf>
void map_attribute_order(size_t count, const NameOf& name_of, std::vector<uint32_t>& order) {
    order.clear();
    for (uint32_t i = 0; i < count; ++i)
        order.push_back(i);
    // Stably: a repeated name's last value stays last of its run.
    sort_attributes_stably(order.begin(), order.end(),
                           [&](uint32_t a, uint32_t b) { return name_of(a) < name_of(b); });
    const auto repeated = std::unique(order.rbegin(), order.rend(),
                                      [&](uint32_t a, uint32_t b) { return name_of(a) == name_of(b); });
    order.erase(order.begin(), repeated.base());
}

// The indices of a plain tag's attributes, as XMLParser::PlainAttributes gives them, in the order
// of the element's map.
void plain_attribute_order(const std::vector<Kavo::XMLParser::PlainAttribute>& attributes,
                           std::vector<uint32_t>& order);

// Appends `text` with &, <, > and " written as entities, which the parser
// turns back, so that a value survives being written and read again.
void append_xml_escaped(std::string& out, std::string_view text);

// The declaration line the GUI layer's windows-1251 files begin with (no line end).
inline constexpr std::string_view xml_declaration_1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

} // namespace tarvo::vexlo
