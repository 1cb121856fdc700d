/*
 * Writes files by replacement and settles what interrupted writes left behind, logging the
 * outcomes. A save tries the write first, makes the folder only when its absence stopped it, and
 * then tries once more; failures end in save_failure, which logs the message and returns it to the
 * caller. Both recovery functions leave the verdict on a file's contents to the caller's callback.
 */
#include "tarvo/player_file.h"

#include <cerrno>

#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "tarvo/file_system.h"
#include "tarvo/log_channels.h"

namespace tarvo {

std::string SaveResult::message() const {
    return "Could not write " + platform::shown_path(file_name) + ": " + reason;
}

// ok() takes an empty reason for success, so a failure that comes without one is given the text
// "failed".
SaveResult save_failure(const std::string& file_name, const std::string& reason) {
    SaveResult result{file_name, reason.empty() ? "failed" : reason};
    io_error_channel.entry() << result.message() << std::endl;
    return result;
}

SaveResult save_player_file(const std::string& file_name, std::string_view bytes) {
    // The folder is nearly always there: it is made only when the temporary file cannot be created for its lack.
    platform::ReplaceResult written = platform::replace_file_contents(file_name, bytes);
    // Only ENOENT from the create step points to a missing folder; any other failure goes straight
    // to the report below.
    if (!written && written.step == platform::ReplaceStep::create && written.error == ENOENT) {
        if (!create_parent_directories(file_name.c_str()))
            // The folder's own reason (say, no permission), not the missing folder's.
            return save_failure(file_name, "making its folder: " + platform::error_text(platform::last_error()));
        // The retry's result replaces the first, so the step and error reported below are those of
        // the last attempt.
        written = platform::replace_file_contents(file_name, bytes);
    }
    if (written)
        return {file_name, {}};
    return save_failure(file_name, std::string(platform::replace_step_name(written.step)) + ": " +
                                       platform::error_text(written.error));
}

void sweep_player_files(const std::string& folder, const TemporaryReads& reads) {
    // The callback takes narrow names, so both paths are converted first. No answer becomes
    // unknown rather than damaged, which keeps an undecided file apart from a broken one.
    const auto judge = [&reads](const std::string& file, const std::string& temporary) {
        const std::optional<bool> whole = reads(platform::narrow_path(file), platform::narrow_path(temporary));
        if (!whole)
            return platform::TemporaryFile::unknown;
        return *whole ? platform::TemporaryFile::whole : platform::TemporaryFile::damaged;
    };
    for (const platform::SweptTemporary& swept : platform::sweep_replaced_files(platform::host_path(folder), judge)) {
        switch (swept.outcome) {
        case platform::SweptTemporary::taken:
            io_warning_channel.entry() << "Took " << swept.path
                                       << ", whole, into its file's place: a write that was cut short" << std::endl;
            break;
        case platform::SweptTemporary::removed:
            io_warning_channel.entry() << "Removed " << swept.path << ", left by a write that was cut short"
                                       << std::endl;
            break;
        case platform::SweptTemporary::kept_aside:
            io_warning_channel.entry() << "Kept " << swept.path << " aside as " << swept.kept
                                       << ": a write that was cut short left it without its file, not whole"
                                       << std::endl;
            break;
        }
    }
}

void recover_player_file(const std::string& file_name, const std::function<bool(const std::string&)>& reads) {
    if (platform::recover_replaced_file(file_name, reads))
        io_warning_channel.entry() << "The interrupted write of " << file_name << " was complete: taken" << std::endl;
}

} // namespace tarvo
