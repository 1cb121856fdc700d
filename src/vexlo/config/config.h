#pragma once
// One configuration file in memory: sections (element paths below the root)
// holding attributes whose texts convert on demand, and the typed values
// registered with it. Two process-wide instances: app_config (the
// application file, read only by the program) and user_config (the player's
// options).
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvo/player_file.h"
#include "vexlo/config/config_attribute.h"

namespace Kavo {
class XMLParser;
}

namespace tarvo::vexlo {

class BasicConfigValue;

class Config {
public:
    using Entry = std::pair<std::string, ConfigAttribute>;

    // Clears the sections and reads the file; false when it cannot be opened (or is a folder), or
    // when the disk fails its reads twice (read_failed). A syntax error is logged and keeps what
    // was read before it; read_whole then turns false.
    bool load(const std::string& file_name);
    // Adds the sections of the parser's elements: every start tag with
    // attributes is a section named by its path below the root. Stops, false,
    // at an element deeper than xml::max_document_depth (what was read stays).
    bool read_xml(Kavo::XMLParser& parser);
    // Writes the file (root "root", CR LF lines, values escaped) through a
    // temporary file; a failure is logged with its reason. A file that holds
    // those bytes already is left alone.
    SaveResult save(const std::string& file_name) const;
    // The bytes save writes.
    std::string text() const;

    void register_value(BasicConfigValue* value) { values.push_back(value); }
    void unregister_value(BasicConfigValue* value);
    // Syncs every registered value in order; true when any added its default.
    bool sync_values();

    // Keys are a section, "/@" and an attribute name ("options/@music_volume").
    // Lookups allocate nothing: plants read keys every step.
    bool has_value(std::string_view key) const;
    // The first entry of the key, or null.
    const ConfigAttribute* find(std::string_view key) const;
    // Appends an entry, making the section when missing.
    void set_value(const std::string& key, const std::string& text);

    // The entry's text converted (std::domain_error when it does not); false
    // or 0 when the key is missing.
    template <class T>
    T get(std::string_view key) const;
    // Replaces an entry's text with the plain form (a bool "1" or "0"), or
    // appends the assigned form (a bool "true" or "false") when missing.
    template <class T>
    void set(const std::string& key, T value);

    // Transparent ordering: sections are found by a string_view of the key.
    std::map<std::string, std::vector<Entry>, std::less<>> sections;
    // The last load read its file to the end (no syntax error, not nested too deeply).
    bool read_whole = true;
    // The last load met read errors of the disk: the file may be whole, what it holds is unknown.
    bool read_failed = false;
    // Not owned; in registration order.
    std::vector<BasicConfigValue*> values;

private:
    ConfigAttribute* find_mutable(std::string_view key);
};

template <class T>
T Config::get(std::string_view key) const {
    const ConfigAttribute* attribute = find(key);
    return attribute ? static_cast<T>(*attribute) : T();
}

template <class T>
void Config::set(const std::string& key, T value) {
    if (ConfigAttribute* attribute = find_mutable(key)) {
        *attribute = ConfigAttribute::plain_text(value);
        return;
    }
    ConfigAttribute added;
    added = value;
    set_value(key, added.text());
}

Config& app_config();
Config& user_config();

// What the start made of the player's configuration file, and the writes
// that failed: what the player must hear of.
struct StartUpConfiguration {
    enum class UserFile {
        read,       // read whole, or missing (a first start)
        damaged,    // read up to an error: the options read are kept, the others are defaults
        unreadable, // there but not to be opened or read: the options are the defaults
    };
    UserFile user_file = UserFile::read;
    std::string user_file_name;
    // The name a damaged or unreadable file's bytes are kept under; empty
    // when they could not be kept aside, and the file is then never written
    // over in this run, or when its rewrite failed and it stays in its place.
    std::string kept;
    std::vector<SaveResult> failed_writes;

    bool user_file_left_alone() const { return user_file != UserFile::read && kept.empty(); }
};

// Start-up: loads the application file, syncs its values and writes it back
// when a default was added; loads the user file (the fall-back when that
// fails), syncs its values and writes it back to `user_file`: a damaged or
// unreadable user file is first kept aside, or else left alone, and where its
// rewrite fails it stays in its place, not kept aside; one the disk fails to
// read is always left alone. Failed loads
// are logged ("Cannot load application configuration file", "Cannot load
// user configuration file").
StartUpConfiguration load_start_up_configuration(const std::string& app_file, const std::string& user_file,
                                                 const std::string& fallback_user_file);

} // namespace tarvo::vexlo
