#pragma once
// A small XML file as a flat map from key paths to values: each attribute of a
// start tag gives the key "element path/@attribute", the root's name dropped
// from the path unless the root carries the attribute itself
// ("language/@lang", "root/@v"). An element named with a trailing dot is
// numbered per path ("waves/wave.00001", "waves/wave.00002"); only elements
// with attributes make keys and count.
#include <map>
#include <string>

#include "vexlo/config/config_attribute.h"

namespace Kavo {
class XMLParser;
}

namespace tarvo::vexlo {

class XmlKeyMap {
public:
    XmlKeyMap() = default;
    explicit XmlKeyMap(const std::string& file_name) { load(file_name); }

    // Replaces the keys by the file's (through the pak layer); false when it
    // cannot be opened. A parse error ends the reading and keeps the keys
    // before it.
    bool load(const std::string& file_name);
    bool loaded() const { return loaded_; }

    bool has_key(const std::string& key) const { return values_.count(key) != 0; }
    // The key's text, or the default when the key is absent.
    std::string value(const std::string& key, const std::string& default_value = {}) const;
    // The attributes of one element path, by attribute name.
    void attributes_of(const std::string& element_path, std::map<std::string, ConfigAttribute>& out) const;
    const std::map<std::string, ConfigAttribute>& values() const { return values_; }

private:
    void read_elements(Kavo::XMLParser& parser);

    std::map<std::string, ConfigAttribute> values_;
    bool loaded_ = false;
};

} // namespace tarvo::vexlo
