/*
 * Loads each XML document at its first request and hands out references into one function-local
 * static; locations are keyed by name, while items and skills have one document each.
 */
#include "verdel/model/game_documents.h"

#include <map>
#include <memory>

#include "verdel/model/game_paths.h"

namespace tarvo::verdel {

using vexlo::xml::XmlNodeReader;

namespace {

struct Documents {
    std::map<std::string, XmlNodeReader> locations;
    std::unique_ptr<XmlNodeReader> items, skills;
};
Documents& documents() {
    static Documents documents;
    return documents;
}

const XmlNodeReader& read_once(std::unique_ptr<XmlNodeReader>& document, const std::string& path) {
    if (!document)
        document = std::make_unique<XmlNodeReader>(path);
    return *document;
}

} // namespace

const XmlNodeReader& location_xml(const std::string& location_name) {
    auto& locations = documents().locations;
    const auto found = locations.find(location_name);
    if (found != locations.end())
        return found->second;
    // A std::map keeps references valid as other locations are added.
    XmlNodeReader& document = locations[location_name];
    document.load(location_xml_path(location_name));
    return document;
}

const XmlNodeReader& items_xml() { return read_once(documents().items, items_xml_path()); }

const XmlNodeReader& skills_xml() { return read_once(documents().skills, skills_xml_path()); }

// Assigning a fresh set destroys the old documents, so references handed out earlier must not be
// used afterwards.
void forget_game_documents() { documents() = {}; }

} // namespace tarvo::verdel
