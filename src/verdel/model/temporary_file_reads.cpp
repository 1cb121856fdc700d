/*
 * Picks a checking function by the name of the player file and runs it on the temporary written
 * for that file. The two entry points divide the kinds between them: one leaves saved games out,
 * the other takes nothing else.
 */
#include "verdel/model/temporary_file_reads.h"

#include <string_view>

#include "kavo/sound/sound_files.h"
#include "vexlo/xml/xml_file_check.h"
#include "verdel/model/high_score_table.h"
#include "verdel/model/saved_games.h"
#include "verdel/progress/user_registry.h"

namespace tarvo::verdel {

namespace {

// "a/user.dat" gives "user.dat", and a name without a slash is returned whole. The view points
// into `file_name`, which must outlive it.
std::string_view base_name(const std::string& file_name) {
    const size_t slash = file_name.find_last_of("/\\");
    return std::string_view(file_name).substr(slash == std::string::npos ? 0 : slash + 1);
}

bool is_saved_game(std::string_view name) { return name.ends_with(".game"); }

} // namespace

std::optional<bool> start_up_temporary_reads(const std::string& file_name, const std::string& temporary) {
    const std::string_view name = base_name(file_name);
    // Names with a fixed spelling are tried before endings. A ".game" file matches none and so
    // gives nullopt.
    bool (*const reads)(const std::string&) = name == "users.id"               ? users_id_reads
                                              : name == "last_logged_user.dat" ? last_user_reads
                                              : name == "user.dat"             ? user_file_reads
                                              : name == "slots.dat"            ? slot_index_reads
                                              : name.ends_with(".hs")          ? high_score_table_reads
                                              : name.ends_with(".xml")         ? vexlo::xml::xml_file_reads
                                              : name.ends_with(".wav")         ? Kavo::WavFileIsWhole
                                                                               : nullptr;
    if (reads == nullptr)
        return std::nullopt;
    // The kind came from the final name; only the contents come from the temporary.
    return reads(temporary);
}

std::optional<bool> saved_game_temporary_reads(const std::string& file_name, const std::string& temporary) {
    if (!is_saved_game(base_name(file_name)))
        return std::nullopt;
    return game_file_reads(temporary);
}

} // namespace tarvo::verdel
