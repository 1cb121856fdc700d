/*
 * Flattens an XML file into a sorted map from key paths to attribute texts. `load` empties the
 * map, opens the file and hands the parser to `read_elements`, which sets one key for each
 * attribute of a start tag; the lookups then read only that map.
 */
#include "vexlo/xml/xml_key_map.h"

#include "kavo/resources/xml_parser.h"
#include "vexlo/gui/basic_spot.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo {

bool XmlKeyMap::load(const std::string& file_name) {
    values_.clear();
    loaded_ = false;
    Kavo::XMLParser parser;
    if (!parser.OpenFile(file_name))
        return false;
    read_elements(parser);
    loaded_ = true;
    return true;
}

void XmlKeyMap::read_elements(Kavo::XMLParser& parser) {
    std::map<std::string, int> numbers;
    Kavo::XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mKind != Kavo::XMLElement::KIND_START || element.mAttributes.empty())
            continue;
        // The root's own path is "/root": dropping up to the first "/" keeps its name.
        std::string path = parser_element_path(parser, element);
        // The count is kept under the path before its suffix and raised first, so numbering starts
        // at 1.
        if (path.back() == '.')
            path += to_padded_string(++numbers[path]);
        for (const auto& [name, text] : element.mAttributes) {
            std::string key = path + "/@" + parser_text_to_narrow(parser, name);
            key.erase(0, key.find('/') + 1);
            values_[key] = ConfigAttribute(parser_text_to_narrow(parser, text));
        }
    }
}

std::string XmlKeyMap::value(const std::string& key, const std::string& default_value) const {
    const auto found = values_.find(key);
    return found == values_.end() ? default_value : found->second.text();
}

void XmlKeyMap::attributes_of(const std::string& element_path, std::map<std::string, ConfigAttribute>& out) const {
    out.clear();
    // The map's order puts the keys with this prefix side by side, and the "@" keeps out those of
    // child elements.
    const std::string prefix = element_path + "/@";
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it)
        out.emplace(it->first.substr(prefix.size()), it->second);
}

} // namespace tarvo::vexlo
