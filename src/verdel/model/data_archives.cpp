#include "verdel/model/data_archives.h"

#include "kavo/resources/pak_table.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/mapped_file.h"
#include "platform/message_box.h"
#include "tarvo/log_channels.h"
#include "verdel/model/game_paths.h"
#include "verdel/progress/quest_manager.h"

namespace tarvo::verdel {

namespace {

// The archive's table, when it maps and reads whole: not missing, not another file, not cut short, not empty.
bool read_whole_archive(const std::string& file_name, Kavo::PakTable& table) {
    platform::MappedFile view;
    return view.open(platform::host_path(file_name)) && Kavo::ReadPakTable(view.data(), view.size(), table) &&
           !table.mTruncated && table.mDropped == 0 && !table.mRecords.empty();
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

bool holds(const Kavo::PakTable& table, const std::string& file) {
    for (const Kavo::PakTableRecord& record : table.mRecords)
        if (same_data_name(record.mName, file))
            return true;
    return false;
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
    Kavo::PakTable tables[2];
    const char* names[2] = {"main.pak", "xml.pak"};
    for (size_t i = 0; i < 2; ++i)
        if (!read_whole_archive(folder + names[i], tables[i])) {
            damaged_archive_ = names[i];
            return;
        }
    for (const std::string& file : campaign_data_files())
        if (!holds(tables[1], file) && !holds(tables[0], file) && !platform::path_exists(folder + file)) {
            missing_file_ = file;
            return;
        }
}

void DataSetCheck::show() const {
    if (complete())
        return;
    const std::string text = std::string(game_title) + " cannot start: its data file \"" +
                             (damaged_archive_.empty() ? missing_file_ + "\" is missing"
                                                       : damaged_archive_ + "\" is missing or damaged") +
                             (folder_.empty() ? "" : " (in " + folder_ + ")") + ".\nPlease install the game again.";
    default_error_channel.entry() << text << std::endl;
    platform::message_box(text, game_title, platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace tarvo::verdel
