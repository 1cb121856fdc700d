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

std::string parser_text_to_narrow(const Kavo::XMLParser& parser, const std::wstring& text) {
    if (parser.ReadsSingleBytes())
        return Kavo::WStringToString(text);
    return to_narrow_string(text);
}

std::wstring parser_text_to_wide(const Kavo::XMLParser& parser, const std::wstring& text) {
    if (!parser.ReadsSingleBytes())
        return text;
    // Each unit is a code-page byte, converted without a narrow copy; a unit beyond a byte leaves
    // the text as it came, and so does ASCII, which the code page keeps as it is.
    uint32_t high = 0;
    for (const wchar_t unit : text)
        high |= uint32_t(unit);
    if (high < 0x80 || std::any_of(text.begin(), text.end(), [](wchar_t unit) { return uint32_t(unit) > 0xFF; }))
        return text;
    return platform::cp1251::to_wide(std::wstring_view(text));
}

void plain_attribute_order(const std::vector<Kavo::XMLParser::PlainAttribute>& attributes,
                           std::vector<uint32_t>& order) {
    order.clear();
    for (uint32_t i = 0; i < attributes.size(); ++i)
        order.push_back(i);
    // Sorted by insertion, which keeps a repeated name's last value last of its run and needs no
    // buffer: a plain tag has a few attributes.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && attributes[order[j]].name < attributes[order[j - 1]].name; --j)
            std::swap(order[j], order[j - 1]);
    const auto repeated = std::unique(order.rbegin(), order.rend(), [&](uint32_t a, uint32_t b) {
        return attributes[a].name == attributes[b].name;
    });
    order.erase(order.begin(), repeated.base());
}

void append_xml_escaped(std::string& out, std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text, start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(text, start, text.size() - start);
}

} // namespace tarvo::vexlo
