#include "verdel/model/data_archives.h"

#include "kavo/resources/pak_interface.h"
#include "platform/message_box.h"
#include "tarvo/log_channels.h"

namespace tarvo::verdel {

std::string first_damaged_archive(const std::string& folder) {
    for (const char* archive : {"main.pak", "xml.pak"})
        if (!PakInterface::IsWholeArchive(folder + archive))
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
