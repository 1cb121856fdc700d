#include "tarvo/player_file.h"

#include "tarvo/player_file_kinds.h"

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

SaveResult save_failure(const std::string& file_name, const std::string& reason) {
    SaveResult result{file_name, reason.empty() ? "failed" : reason};
    io_error_channel.entry() << result.message() << std::endl;
    return result;
}

SaveResult save_player_file(const std::string& file_name, std::string_view bytes) {
    // The folder is nearly always there: it is made only when the temporary file cannot be created for its lack.
    platform::ReplaceResult written = platform::replace_file_contents(file_name, bytes);
    if (!written && written.step == platform::ReplaceStep::create && written.error == ENOENT) {
        if (!create_parent_directories(file_name.c_str()))
            // The folder's own reason (say, no permission), not the missing folder's.
            return save_failure(file_name, "making its folder: " + platform::error_text(platform::last_error()));
        written = platform::replace_file_contents(file_name, bytes);
    }
    if (written)
        return {file_name, {}};
    return save_failure(file_name, std::string(platform::replace_step_name(written.step)) + ": " +
                                       platform::error_text(written.error));
}

namespace {

TemporaryReads& player_file_kinds() {
    static TemporaryReads reads;
    return reads;
}

} // namespace

void set_player_file_kinds(TemporaryReads reads) { player_file_kinds() = std::move(reads); }

void sweep_player_files(const std::string& folder) {
    const TemporaryReads& reads = player_file_kinds();
    const auto judge = [&reads](const std::string& file, const std::string& temporary) {
        const std::optional<bool> whole =
            reads ? reads(platform::narrow_path(file), platform::narrow_path(temporary)) : std::nullopt;
        if (!whole)
            return platform::TemporaryFile::unknown;
        return *whole ? platform::TemporaryFile::whole : platform::TemporaryFile::damaged;
    };
    for (const platform::SweptTemporary& swept : platform::sweep_replaced_files(platform::host_path(folder), judge))
        io_warning_channel.entry() << (swept.taken ? "Took " : "Removed ") << swept.path
                                   << (swept.taken ? ", whole, into its file's place: a write" : ", left by a write")
                                   << " that was cut short" << std::endl;
}

void recover_player_file(const std::string& file_name, const std::function<bool(const std::string&)>& reads) {
    if (platform::recover_replaced_file(file_name, reads))
        io_warning_channel.entry() << "The interrupted write of " << file_name << " was complete: taken" << std::endl;
}

} // namespace tarvo
