#pragma once
// Text on its way between the framework's XML parser, the GUI layer's files
// and memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kavo/resources/xml_parser.h"

namespace tarvo::vexlo {

// The parser's text in the ANSI code page. A file without a byte-order mark
// arrives one unit per byte, and those bytes are ANSI text already; other
// text is converted (empty when it does not convert).
std::string parser_text_to_narrow(const Kavo::XMLParser& parser, const std::wstring& text);
// The parser's text as Unicode; the bytes of a file without a mark are read
// in the ANSI code page, the encoding the GUI layer's files declare.
std::wstring parser_text_to_wide(const Kavo::XMLParser& parser, const std::wstring& text);
// A start tag's path in the ANSI code page: its section, "/" and its name
// ("/root" for the root, "root/a" for an element a in it).
std::string parser_element_path(const Kavo::XMLParser& parser, const Kavo::XMLElement& element);

// The indices of a plain tag's attributes, as XMLParser::PlainAttributes gives them, in the order
// of the element's map: by name, byte by byte, each name once with its last value.
void plain_attribute_order(const std::vector<Kavo::XMLParser::PlainAttribute>& attributes,
                           std::vector<uint32_t>& order);

// Appends `text` with &, <, > and " written as entities, which the parser
// turns back, so that a value survives being written and read again.
void append_xml_escaped(std::string& out, std::string_view text);

// The declaration line the GUI layer's windows-1251 files begin with (no line end).
inline constexpr std::string_view xml_declaration_1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

} // namespace tarvo::vexlo
