#include "verdel/model/temporary_file_reads.h"

#include <string_view>

#include "kavo/sound/sound_files.h"
#include "vexlo/xml/xml_file_check.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user_registry.h"

namespace tarvo::verdel {

std::optional<bool> temporary_file_reads(const std::string& file_name, const std::string& temporary) {
    const size_t slash = file_name.find_last_of("/\\");
    const std::string_view name = std::string_view(file_name).substr(slash == std::string::npos ? 0 : slash + 1);
    bool (*const reads)(const std::string&) = name == "users.id"               ? users_id_reads
                                              : name == "last_logged_user.dat" ? last_user_reads
                                              : name == "user.dat"             ? user_file_reads
                                              : name == "slots.dat"            ? slot_index_reads
                                              : name.ends_with(".game")        ? game_file_reads
                                              : name.ends_with(".hs")          ? high_score_table_reads
                                              : name.ends_with(".xml")         ? vexlo::xml::xml_file_reads
                                              : name.ends_with(".wav")         ? Kavo::WavFileIsWhole
                                                                               : nullptr;
    if (reads == nullptr)
        return std::nullopt;
    return reads(temporary);
}

} // namespace tarvo::verdel
