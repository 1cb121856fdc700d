#include "verdel/model/data_archives.h"

#include "kavo/resources/pak_table.h"
#include "platform/host_path.h"
#include "platform/mapped_file.h"
#include "platform/message_box.h"
#include "tarvo/log_channels.h"

namespace tarvo::verdel {

namespace {

// The archive maps and its whole table reads: not missing, not another file, not cut short, not empty.
bool is_whole_archive(const std::string& file_name) {
    platform::MappedFile view;
    Kavo::PakTable table;
    return view.open(platform::host_path(file_name)) && Kavo::ReadPakTable(view.data(), view.size(), table) &&
           !table.mTruncated && table.mDropped == 0 && !table.mRecords.empty();
}

} // namespace

std::string first_damaged_archive(const std::string& folder) {
    for (const char* archive : {"main.pak", "xml.pak"})
        if (!is_whole_archive(folder + archive))
            return archive;
    return {};
}

void show_damaged_archive(const std::string& folder, const std::string& archive) {
    const std::string text = std::string(game_title) + " cannot start: its data file \"" + archive +
                             "\" is missing or damaged" + (folder.empty() ? "" : " (in " + folder + ")") +
                             ".\nPlease install the game again.";
    default_error_channel.entry() << text << std::endl;
    platform::message_box(text, game_title, platform::MB_OK | platform::MB_ICONERROR);
}

} // namespace tarvo::verdel
