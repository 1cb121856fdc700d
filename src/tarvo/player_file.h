#pragma once
// The one way to write a file the player would lose if it broke (profiles,
// saved games, high scores, properties, configuration): missing folders made,
// then a temporary file, flushed and fsynced, renamed once over the old file,
// and the folder fsynced (platform/file_replace.h). A failure leaves the old
// file as it was and is logged with the file's name and the system's reason.
//
// Before reading such a file, its loader calls recover_player_file, which
// settles a temporary file that a write cut short left beside it.
#include <functional>
#include <string>
#include <string_view>

#include "tarvo/player_file_kinds.h"

namespace tarvo {

// The outcome of a write; converts to true when the file was written.
struct SaveResult {
    std::string file_name;
    // Empty when written; else what failed and the system's text ("rename: No space left on device").
    std::string reason;

    bool ok() const { return reason.empty(); }
    explicit operator bool() const { return ok(); }
    // One sentence for the log or the player: "Could not write <file>: <reason>".
    std::string message() const;
};

SaveResult save_player_file(const std::string& file_name, std::string_view bytes);
// A failure that happened before any byte reached the disk (the content could not be made).
SaveResult save_failure(const std::string& file_name, const std::string& reason);

// `reads(name)` answers whether a file of that name reads completely. A
// temporary file beside `file_name` is removed, or takes the file's place
// when the file is missing or does not read and the temporary does (logged).
void recover_player_file(const std::string& file_name, const std::function<bool(const std::string&)>& reads);

// The temporary files that writes cut short left under the folder (narrow name) are settled as
// platform::sweep_replaced_files does, each judged by `reads` (tarvo/player_file_kinds.h); what
// became of each is logged.
void sweep_player_files(const std::string& folder, const TemporaryReads& reads);

} // namespace tarvo
