#include "verdel/model/game_documents.h"

#include <map>

#include "verdel/model/game_paths.h"

namespace tarvo::verdel {

using vexlo::xml::XmlNodeReader;

const XmlNodeReader& location_xml(const std::string& location_name) {
    static std::map<std::string, XmlNodeReader> documents;
    const auto found = documents.find(location_name);
    if (found != documents.end())
        return found->second;
    XmlNodeReader& document = documents[location_name];
    document.load(location_xml_path(location_name));
    return document;
}

const XmlNodeReader& items_xml() {
    static const XmlNodeReader document(items_xml_path());
    return document;
}

const XmlNodeReader& skills_xml() {
    static const XmlNodeReader document(skills_xml_path());
    return document;
}

} // namespace tarvo::verdel
