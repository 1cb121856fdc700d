#include "vexlo/xml/xml_text.h"

#include <algorithm>

#include "kavo/common.h"
#include "kavo/resources/xml_parser.h"
#include "platform/code_page.h"
#include "tarvo/code_page.h"

namespace tarvo::vexlo {

std::string parser_element_path(const Kavo::XMLParser& parser, const Kavo::XMLElement& element) {
    return parser_text_to_narrow(parser, element.mSection) + "/" + parser_text_to_narrow(parser, element.mValue);
}

std::string parser_text_to_narrow(const Kavo::XMLParser& parser, std::wstring_view text) {
    if (parser.ReadsSingleBytes())
        return Kavo::WStringToString(text);
    return to_narrow_string(text);
}

namespace {

// Whether the parser's text is code-page bytes that read otherwise as Unicode: a unit beyond a
// byte leaves the text as it came, and so does ASCII, which the code page keeps as it is.
bool reads_code_page(const Kavo::XMLParser& parser, std::wstring_view text) {
    if (!parser.ReadsSingleBytes())
        return false;
    uint32_t high = 0;
    for (const wchar_t unit : text)
        high |= uint32_t(unit);
    return high >= 0x80 && std::none_of(text.begin(), text.end(), [](wchar_t unit) { return uint32_t(unit) > 0xFF; });
}

} // namespace

std::wstring parser_text_to_wide(const Kavo::XMLParser& parser, const std::wstring& text) {
    // Each unit is a code-page byte, converted without a narrow copy.
    if (reads_code_page(parser, text))
        return platform::cp1251::to_wide(std::wstring_view(text));
    return text;
}

std::string parser_value_to_narrow(const Kavo::XMLParser& parser, std::wstring_view text) {
    if (reads_code_page(parser, text))
        return to_narrow_string(platform::cp1251::to_wide(text));
    return to_narrow_string(text);
}

void plain_attribute_order(const std::vector<Kavo::XMLParser::PlainAttribute>& attributes,
                           std::vector<uint32_t>& order) {
    map_attribute_order(
        attributes.size(), [&](uint32_t i) { return attributes[i].name; }, order);
}

void append_xml_escaped(std::string& out, std::string_view text) {
    const char* start = text.data();
    const char* const end = start + text.size();
    for (const char* at = start; at != end; ++at) {
        const char* entity = nullptr;
        switch (*at) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(start, size_t(at - start)).append(entity);
        start = at + 1;
    }
    out.append(start, size_t(end - start));
}

} // namespace tarvo::vexlo
