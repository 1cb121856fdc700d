#include "verdel/model/data_archives.h"

#include <optional>

#include "kavo/paths.h"
#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_table.h"
#include "kavo/resources/xml_parser.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/mapped_file.h"
#include "platform/message_box.h"
#include "tarvo/log_channels.h"
#include "verdel/model/game_paths.h"
#include "verdel/progress/quest_manager.h"

namespace tarvo::verdel {

namespace {

// An archive's table and the view its contents are read from.
struct Archive {
    platform::MappedFile view;
    Kavo::PakTable table;
};

// The archive's table, when it maps and reads whole: not missing, not another file, not cut short, not empty.
bool read_whole_archive(const std::string& file_name, Archive& archive) {
    return archive.view.open(platform::host_path(file_name)) &&
           Kavo::ReadPakTable(archive.view.data(), archive.view.size(), archive.table) && !archive.table.mTruncated &&
           archive.table.mDropped == 0 && !archive.table.mRecords.empty();
}

// Archives name their files the Windows way, in any letter case.
bool same_data_name(const std::string& stored, const std::string& wanted) {
    if (stored.size() != wanted.size())
        return false;
    for (size_t i = 0; i < stored.size(); ++i) {
        const char a = stored[i] == '/' ? '\\' : stored[i];
        const char b = wanted[i] == '/' ? '\\' : wanted[i];
        if (platform::fold_case_cp1251(a) != platform::fold_case_cp1251(b))
            return false;
    }
    return true;
}

const Kavo::PakTableRecord* find_record(const Kavo::PakTable& table, const std::string& file) {
    for (const Kavo::PakTableRecord& record : table.mRecords)
        if (same_data_name(record.mName, file))
            return &record;
    return nullptr;
}

// The value of the attribute `attribute` of the first element `tag` in an XML document; empty
// when there is none.
std::string first_attribute(const std::string& bytes, const std::wstring& tag, const std::wstring& attribute) {
    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, "");
    Kavo::XMLElement element;
    while (parser.NextElement(&element))
        if (element.mKind == Kavo::XMLElement::KIND_START && element.mValue == tag) {
            const auto found = element.mAttributes.find(attribute);
            return found == element.mAttributes.end() ? std::string() : platform::cp1251::to_narrow(found->second);
        }
    return {};
}

// The font files a resource list names, each below its group's default path; the program's own
// and the system's fonts ("!...") are no files of the data set.
std::vector<std::string> listed_font_files(const std::string& bytes) {
    std::vector<std::string> files;
    std::string default_path;
    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, "");
    Kavo::XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mKind != Kavo::XMLElement::KIND_START)
            continue;
        const auto path = element.mAttributes.find(L"path");
        if (path == element.mAttributes.end())
            continue;
        const std::string value = platform::cp1251::to_narrow(path->second);
        if (element.mValue == L"SetDefaults")
            default_path = value.empty() || value.back() != '/' ? value + "/" : value;
        else if (element.mValue == L"Font" && !value.empty() && value[0] != '!')
            files.push_back(default_path + value);
    }
    return files;
}

// The pictures a font descriptor's layers are drawn from ("LayerSetImage LAYER 'NAME';"), beside
// the descriptor. Descriptors are UTF-16 text; their names are ASCII.
std::vector<std::string> font_sheets(const std::string& bytes, const std::string& descriptor) {
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 ? bytes[i] : '?';
    std::vector<std::string> sheets;
    const std::string folder = Kavo::GetFileDir(descriptor, true);
    for (size_t at = text.find("LayerSetImage"); at != std::string::npos; at = text.find("LayerSetImage", at + 1)) {
        const size_t open = text.find('\'', at);
        const size_t close = open == std::string::npos ? open : text.find('\'', open + 1);
        if (close == std::string::npos || text.find(';', at) < open)
            continue;
        sheets.push_back(Kavo::GetPathFrom(text.substr(open + 1, close - open - 1), folder));
    }
    return sheets;
}

// Whether the bytes are one whole XML document: a root element, every element closed, nothing the
// parser fails at. The game's readers take what comes before a fault and go on without the rest.
bool whole_document(const std::string& bytes) {
    Kavo::XMLParser parser;
    parser.OpenBuffer(bytes, "");
    // Attributes are not looked at: as bytes they cost no strings.
    parser.SetGivesPlainAttributesAsBytes(true);
    parser.SetGivesSections(false);
    Kavo::XMLElement element;
    size_t open = 0;
    bool root = false;
    while (parser.NextElement(&element)) {
        if (element.mKind == Kavo::XMLElement::KIND_START) {
            root = true;
            ++open;
        } else if (element.mKind == Kavo::XMLElement::KIND_END && open > 0) {
            --open;
        }
    }
    return root && open == 0 && !parser.HasFailed();
}

} // namespace

const std::vector<std::string>& campaign_data_files() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names{items_xml_path(), skills_xml_path()};
        for (const char* location : QuestManager::location_names) {
            names.push_back(location_xml_path(location));
            names.push_back(location_quests_xml_path(location));
        }
        return names;
    }();
    return files;
}

DataSetCheck::DataSetCheck(const std::string& folder) : folder_(folder) {
    Archive archives[2];
    const char* names[2] = {"main.pak", "xml.pak"};
    for (size_t i = 0; i < 2; ++i)
        if (!read_whole_archive(folder + names[i], archives[i])) {
            damaged_archive_ = names[i];
            return;
        }
    // A data file's bytes as the game finds them: in the archives, else in the folder.
    const auto read = [&](const std::string& file) -> std::optional<std::string> {
        for (const Archive& archive : archives)
            if (const Kavo::PakTableRecord* record = find_record(archive.table, file)) {
                std::string bytes(reinterpret_cast<const char*>(archive.view.data()) + record->mOffset, record->mSize);
                Kavo::PakScramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
                return bytes;
            }
        platform::MappedFile view;
        if (view.open(platform::host_path(folder + file)))
            return std::string(reinterpret_cast<const char*>(view.data()), view.size());
        if (platform::path_exists(folder + file))
            return std::string(); // there, and empty
        return std::nullopt;
    };
    const auto missing = [&](const std::string& file) {
        const bool held = find_record(archives[1].table, file) || find_record(archives[0].table, file) ||
                          platform::path_exists(folder + file);
        if (!held)
            missing_file_ = file;
        return !held;
    };
    // The documents the game reads, each judged whole once everything is known to be there.
    std::vector<std::string> documents = campaign_data_files();
    for (const std::string& file : documents)
        if (missing(file))
            return;
    // The menu's buttons, its words and its fonts: the skins, the strings of the data set's language
    // and the resource list with every font it names; the properties, and the name of the player's
    // folder, without which the player's profiles would be looked for elsewhere.
    const std::string language_file = data_dir() + "/language_id.xml";
    const std::string resources_file = data_dir() + "/resource.xml";
    for (const std::string& file : {language_file, resources_file, data_dir() + "/common_skin.xml",
                                    data_dir() + "/publisher.xml", data_dir() + "/properties.xml"}) {
        if (missing(file))
            return;
        documents.push_back(file);
    }
    const std::string language = first_attribute(read(language_file).value_or(""), L"language", L"lang");
    const std::string skin_folder = data_dir() + "/" + language + "/";
    for (const std::string& file : {skin_folder + "skin_" + language + ".xml", skin_folder + language + ".xml",
                                    data_dir() + "/properties_" + language + ".xml"}) {
        if (missing(file))
            return;
        documents.push_back(file);
    }
    // The language's variant of the resource list, read after it where there is one, may name fonts too.
    const std::string variant = data_dir() + "/resource_" + language + ".xml";
    if (read(variant))
        documents.push_back(variant);
    for (const std::string& list : {resources_file, variant})
        for (const std::string& font : listed_font_files(read(list).value_or(""))) {
            const std::optional<std::string> descriptor = read(font);
            if (!descriptor) {
                missing_file_ = font;
                return;
            }
            for (const std::string& sheet : font_sheets(*descriptor, font))
                if (missing(sheet))
                    return;
        }
    // A document cut short or damaged inside a whole archive would be read up to its fault, and
    // the game would play on without what follows: it is refused as a missing one is.
    for (const std::string& file : documents)
        if (!whole_document(read(file).value_or(""))) {
            damaged_file_ = file;
            return;
        }
}

void DataSetCheck::show() const {
    if (complete())
        return;
    const std::string text = std::string(game_title) + " cannot start: its data file \"" +
                             (!damaged_archive_.empty() ? damaged_archive_ + "\" is missing or damaged"
                              : !damaged_file_.empty()  ? damaged_file_ + "\" is damaged"
                                                        : missing_file_ + "\" is missing") +
                             (folder_.empty() ? "" : " (in " + folder_ + ")") + ".\nPlease install the game again.";
    default_error_channel.entry() << text << std::endl;
    platform::message_box(text, game_title, platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace tarvo::verdel
