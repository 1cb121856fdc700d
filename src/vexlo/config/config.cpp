#include "vexlo/config/config.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "kavo/resources/xml_parser.h"
#include "platform/file_system.h"
#include "platform/keep_aside.h"
#include "tarvo/code_page.h"
#include "tarvo/file_holds.h"
#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"
#include "vexlo/config/config_value.h"
#include "vexlo/config/start_up_configuration.h"
#include "vexlo/config/standard_config_values.h"
#include "vexlo/xml/xml_file_check.h"
#include "vexlo/xml/xml_node_reader.h"
#include "vexlo/xml/xml_text.h"

namespace tarvo::vexlo {

namespace {

// Both files and the standard keys, registered first. Never destroyed:
// values made by other static initialisers unregister at exit in any order.
struct Configs {
    Config app;
    Config user;
    StandardConfigValues values{app, user};
};

Configs& configs() {
    static Configs* instance = new Configs;
    return *instance;
}

// A key's section and attribute name: the name follows the last '@', the
// section is what stands before the "/@".
// Views into the key, so that lookups allocate nothing.
std::pair<std::string_view, std::string_view> split_key(std::string_view key) {
    const void* found = key.empty() ? nullptr : memrchr(key.data(), '@', key.size());
    if (found == nullptr)
        return {std::string_view(), key};
    const size_t at = size_t(static_cast<const char*>(found) - key.data());
    return {key.substr(0, at == 0 ? 0 : at - 1), key.substr(at + 1)};
}

// One section: its element path opened level by level, the attributes on the
// innermost element, one per line, and the levels closed again.
void write_section(std::string& out, const std::string& path, const std::vector<Config::Entry>& entries) {
    std::vector<std::string> levels;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        levels.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    size_t depth = 1;
    for (size_t i = 0; i + 1 < levels.size(); ++i, ++depth)
        out += std::string(depth * 2, ' ') + "<" + levels[i] + ">\r\n";
    out += std::string(depth * 2, ' ') + "<" + levels.back();
    for (size_t i = 0; i < entries.size(); ++i) {
        out += "\r\n" + std::string(depth * 2 + 2, ' ') + entries[i].first + "=\"";
        append_xml_escaped(out, entries[i].second.text());
        out += '"';
    }
    out += "/>\r\n";
    while (--depth > 0)
        out += std::string(depth * 2, ' ') + "</" + levels[depth - 1] + ">\r\n";
}

} // namespace

Config& app_config() { return configs().app; }
Config& user_config() { return configs().user; }
StandardConfigValues& standard_config_values() { return configs().values; }

bool Config::load(const std::string& file_name) {
    sections.clear();
    read_whole = true;
    read_failed = false;
    recover_player_file(file_name, xml::xml_file_reads);
    // A folder opens as a file of no bytes, which would read as an empty configuration.
    if (platform::is_directory(file_name))
        return false;
    Kavo::XMLParser parser;
    // A disk that failed one read may give the next.
    if (!parser.OpenFile(file_name) && !(parser.ReadFailed() && parser.OpenFile(file_name))) {
        read_failed = parser.ReadFailed();
        return false;
    }
    read_whole = read_xml(parser) && !parser.HasFailed();
    if (!read_whole && !parser.HasFailed())
        default_error_channel.entry() << "Configuration file '" << file_name << "' is nested too deeply at line "
                                      << parser.GetCurrentLineNum() << "; read up to there" << std::endl;
    else if (parser.HasFailed())
        default_error_channel.entry() << "Configuration file '" << file_name << "' has an error at line "
                                      << parser.GetCurrentLineNum() << ": " << to_narrow_string(parser.GetErrorText())
                                      << "; read up to there" << std::endl;
    return true;
}

bool Config::read_xml(Kavo::XMLParser& parser) {
    // Plain tags give their attributes as bytes, which are the narrow texts already.
    parser.SetGivesPlainAttributesAsBytes(true);
    Kavo::XMLElement element;
    std::vector<uint32_t> order;
    // Each element's path is as long as its depth: a document nested without end would cost the
    // square of its size.
    size_t depth = 0;
    bool within_depth = true;
    while (parser.NextElement(&element)) {
        if (element.mKind == Kavo::XMLElement::KIND_END && depth > 0)
            --depth;
        if (element.mKind != Kavo::XMLElement::KIND_START)
            continue;
        if (++depth > xml::max_document_depth) {
            within_depth = false;
            break;
        }
        const auto* plain = parser.PlainAttributes();
        if (plain ? plain->empty() : element.mAttributes.empty())
            continue;
        std::string path = parser_element_path(parser, element);
        path.erase(0, path.find('/') + 1);
        std::vector<Entry>& entries = sections[path];
        if (plain) {
            plain_attribute_order(*plain, order);
            for (const uint32_t i : order)
                entries.emplace_back(std::string((*plain)[i].name), ConfigAttribute(std::string((*plain)[i].value)));
            continue;
        }
        for (const auto& [name, value] : element.mAttributes)
            entries.emplace_back(parser_text_to_narrow(parser, name),
                                 ConfigAttribute(parser_text_to_narrow(parser, value)));
    }
    parser.SetGivesPlainAttributesAsBytes(false);
    return within_depth;
}

std::string Config::text() const {
    std::string out(xml_declaration_1251);
    out += "\r\n<root>\r\n";
    for (const auto& [path, entries] : sections)
        if (!entries.empty())
            write_section(out, path, entries);
    out += "</root>\r\n";
    return out;
}

SaveResult Config::save(const std::string& file_name) const {
    const std::string written = text();
    if (file_holds(file_name, written))
        return {file_name, {}};
    return save_player_file(file_name, written);
}

void Config::unregister_value(BasicConfigValue* value) { std::erase(values, value); }

bool Config::sync_values() {
    bool added = false;
    // A value may register another while it syncs: go by index.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]->sync())
            added = true;
    return added;
}

bool Config::has_value(std::string_view key) const { return find(key) != nullptr; }

const ConfigAttribute* Config::find(std::string_view key) const {
    const auto [section, name] = split_key(key);
    const auto it = sections.find(section);
    if (it == sections.end())
        return nullptr;
    for (const Entry& entry : it->second)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

ConfigAttribute* Config::find_mutable(std::string_view key) {
    return const_cast<ConfigAttribute*>(std::as_const(*this).find(key));
}

void Config::set_value(const std::string& key, const std::string& text) {
    const auto [section, name] = split_key(key);
    sections[std::string(section)].emplace_back(std::string(name), ConfigAttribute(text));
}

StartUpConfiguration load_start_up_configuration(const std::string& app_file, const std::string& user_file,
                                                 const std::string& fallback_user_file) {
    return load_start_up_configuration(app_file, app_file, user_file, fallback_user_file);
}

StartUpConfiguration load_start_up_configuration(const std::string& app_file, const std::string& app_save_file,
                                                 const std::string& user_file, const std::string& fallback_user_file) {
    StartUpConfiguration report;
    report.user_file_name = user_file;
    const auto written = [&report](SaveResult result) {
        if (!result)
            report.failed_writes.push_back(std::move(result));
    };
    Config& app = app_config();
    if (!app.load(app_file))
        default_error_channel.entry() << "Cannot load application configuration file" << std::endl;
    if (app.sync_values())
        written(app.save(app_save_file));

    Config& user = user_config();
    const bool user_loaded = user.load(user_file);
    if (user.read_failed) {
        // What it holds is unknown and may be whole: it is neither kept aside nor written over.
        report.user_file = StartUpConfiguration::UserFile::unreadable;
        default_error_channel.entry() << "User configuration file '" << user_file
                                      << "' could not be read from the disk: the options start from their defaults; "
                                         "it is left as it is and not written over"
                                      << std::endl;
    } else if ((user_loaded && !user.read_whole) || (!user_loaded && file_exists(user_file))) {
        report.user_file =
            user_loaded ? StartUpConfiguration::UserFile::damaged : StartUpConfiguration::UserFile::unreadable;
        // The save below writes the options over it: the player's file stays under a second name.
        report.kept = platform::keep_aside_until_replaced(user_file);
        default_error_channel.entry() << "User configuration file '" << user_file << "' "
                                      << (user_loaded ? "is damaged: what read is kept" : "cannot be read")
                                      << (report.kept.empty() ? "; it could not be kept aside and is not written over"
                                                              : "; the file is kept as " + report.kept)
                                      << std::endl;
    }
    if (!user_loaded && !user.load(fallback_user_file))
        default_error_channel.entry() << "Cannot load user configuration file" << std::endl;
    user.sync_values();
    if (!report.user_file_left_alone()) {
        SaveResult saved = user.save(user_file);
        // Not replaced after all: the player's file stays where it was, under its own name only.
        if (!saved && !report.kept.empty() && platform::put_back_kept(user_file, report.kept)) {
            default_error_channel.entry() << "User configuration file '" << user_file
                                          << "' could not be written again: it is left as it is" << std::endl;
            report.kept.clear();
        }
        written(std::move(saved));
    }
    return report;
}

} // namespace tarvo::vexlo
