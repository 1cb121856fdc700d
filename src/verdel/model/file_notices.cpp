/*
 * Collects messages about the player's files in one queue and hands them out to be shown. Trouble
 * with saves, options, the settings store or the data folder picks a text key and goes through
 * tell_player_of_file, which drops a file already told of; finished texts and profile notices go
 * through tell_player, which does not. Readers either copy the queue and later remove by number
 * what was seen, or empty it at once, as the message box does. One mutex guards all the state
 * shared here.
 */
#include "verdel/model/file_notices.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "kavo/app/kavo_app_base.h"
#include "kavo/paths.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "platform/writable_folder.h"
#include "tarvo/code_page.h"
#include "tarvo/file_system.h"
#include "tarvo/logger.h"
#include "verdel/model/data_archives.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

// Not recursive: a function that holds it must not call another that takes it, so paths and texts
// are worked out outside the lock.
std::mutex notices_lock;
std::set<std::string> told_files;
std::vector<FileNotice> queued;
uint64_t last_number = 0;
std::string unwritable_folder; // with forward slashes and a trailing one

} // namespace

std::string path_for_player(std::string path) {
    path = platform::shown_path(path);
    // The place under the game's folder of the player's data, or of the settings' store: the
    // host's folders above it say nothing to the player, and make the text too long to read.
    const std::string data_folder = platform::shown_path(Kavo::GetAppDataPath());
    const std::string store = platform::RegistryStore::user_store_path("");
    const std::string config_folder = store.substr(0, store.find_last_of('/') + 1);
    // Only a folder ending in a slash is cut off, and only from a longer path: under "/a/data/",
    // "/a/data/saves/x.xml" becomes "saves/x.xml", while the folder itself keeps its full name.
    for (const std::string& folder : {data_folder, config_folder})
        if (!folder.empty() && folder.back() == '/' && path.size() > folder.size() && path.starts_with(folder))
            return path.substr(folder.size());
    return path;
}

void tell_player_of_file(const std::string& file, const std::string& key, vexlo::TextParams params) {
    const std::string shown = path_for_player(file);
    {
        // The name is marked as told before the text is made, so a second call for the same file
        // stops here even if the first has not queued its notice yet. The key plays no part: a
        // later, different trouble with that file is dropped too.
        std::lock_guard lock(notices_lock);
        if (!told_files.insert(shown).second)
            return;
    }
    params[L"%file%"] = to_wide_string(shown);
    std::wstring text = skin_text_with("root/file_notices/@" + key, params);
    std::lock_guard lock(notices_lock);
    queued.push_back({shown, key, std::move(text), ++last_number});
}

void tell_player(std::wstring text) {
    std::lock_guard lock(notices_lock);
    queued.push_back({{}, {}, std::move(text), ++last_number});
}

namespace {

const char* profile_notice_key(ProfileNotice::Kind kind) {
    switch (kind) {
    case ProfileNotice::list_rebuilt: return "root/profile_notices/@list_rebuilt";
    case ProfileNotice::profile_damaged: return "root/profile_notices/@profile_damaged";
    case ProfileNotice::profile_unreadable: return "root/profile_notices/@profile_unreadable";
    case ProfileNotice::profile_missing: return "root/profile_notices/@profile_missing";
    }
    return "";
}

} // namespace

void tell_player_of_profile(const ProfileNotice& notice) {
    vexlo::TextParams params;
    params[L"%name%"] = to_wide_string(notice.name);
    params[L"%file%"] = to_wide_string(notice.file);
    tell_player(skin_text_with(profile_notice_key(notice.kind), params));
}

std::vector<FileNotice> waiting_file_notices() {
    std::lock_guard lock(notices_lock);
    return queued;
}

void file_notices_seen(const std::vector<uint64_t>& numbers) {
    std::lock_guard lock(notices_lock);
    // Matching by number rather than position leaves alone whatever was queued after the caller
    // took its copy; numbers no longer in the queue match nothing.
    std::erase_if(queued, [&numbers](const FileNotice& notice) {
        return std::find(numbers.begin(), numbers.end(), notice.number) != numbers.end();
    });
}

std::vector<FileNotice> take_file_notices() {
    std::lock_guard lock(notices_lock);
    return std::exchange(queued, {});
}

bool has_file_notices() {
    std::lock_guard lock(notices_lock);
    return !queued.empty();
}

void forget_file_notices() {
    std::lock_guard lock(notices_lock);
    // last_number is not reset, so a number handed out earlier cannot match a notice queued
    // afterwards.
    told_files.clear();
    queued.clear();
    unwritable_folder.clear();
}

void set_unwritable_folder(const std::string& folder) {
    std::string shown = path_for_player(folder);
    if (!shown.empty() && shown.back() != '/')
        shown += '/';
    std::lock_guard lock(notices_lock);
    unwritable_folder = std::move(shown);
}

bool in_unwritable_folder(const std::string& file) {
    const std::string shown = path_for_player(file);
    std::lock_guard lock(notices_lock);
    return !unwritable_folder.empty() && shown.starts_with(unwritable_folder);
}

std::string file_in_folders_way(std::string path) {
    // Climbs one folder at a time. For "saves/p1/a.xml" where "saves" is a plain file, "saves/p1"
    // is neither folder nor file, so the next round returns "saves". The first real folder met
    // ends the search with nothing, as does running out of separators.
    for (;;) {
        const size_t slash = path.find_last_of("/\\");
        if (slash == std::string::npos || slash == 0)
            return {};
        path.resize(slash);
        if (platform::is_directory(path))
            return {};
        if (file_exists(path))
            return path;
    }
}

void tell_player_if_not_saved(const SaveResult& result, const std::string& kind) {
    if (result || in_unwritable_folder(result.file_name))
        return;
    // This text names the blocking file instead of the write's reason; with the kind "options_"
    // its key is "options_not_saved_blocked".
    if (const std::string in_the_way = file_in_folders_way(result.file_name); !in_the_way.empty()) {
        tell_player_of_file(result.file_name, kind + "not_saved_blocked",
                            {{L"%folder%", to_wide_string(path_for_player(in_the_way))}});
        return;
    }
    // The replacing write leaves the file as it was: a copy from before only where there was one.
    tell_player_of_file(result.file_name, kind + (file_exists(result.file_name) ? "not_saved" : "not_saved_first"),
                        {{L"%reason%", to_wide_string(result.reason)}});
}

void tell_player_of_configuration(const vexlo::StartUpConfiguration& configuration) {
    using UserFile = vexlo::StartUpConfiguration::UserFile;
    if (configuration.user_file != UserFile::read) {
        const std::string& file = configuration.user_file_name;
        const bool damaged = configuration.user_file == UserFile::damaged;
        const auto rewrite = std::find_if(configuration.failed_writes.begin(), configuration.failed_writes.end(),
                                          [&file](const SaveResult& failed) { return failed.file_name == file; });
        // An empty `kept` means there is no copy to name. The reason of a failed rewrite is then
        // given only if that write is among the failed ones and outside the unwritable folder;
        // otherwise the "_in_place" text is used.
        if (configuration.kept.empty() && rewrite != configuration.failed_writes.end() && !in_unwritable_folder(file))
            tell_player_of_file(file, damaged ? "options_damaged_not_saved" : "options_unreadable_not_saved",
                                {{L"%reason%", to_wide_string(rewrite->reason)}});
        else if (configuration.kept.empty())
            tell_player_of_file(file, damaged ? "options_damaged_in_place" : "options_unreadable_in_place");
        else
            tell_player_of_file(file, damaged ? "options_damaged" : "options_unreadable",
                                {{L"%kept%", to_wide_string(path_for_player(configuration.kept))}});
    }
    // Must follow the notice above, which has marked the options file as told: a failed write of
    // that file adds nothing here, while other files still get their own notice.
    for (const SaveResult& failed : configuration.failed_writes)
        tell_player_if_not_saved(failed, "options_");
}

void tell_player_if_settings_kept_aside(const Kavo::KavoAppBase& app) {
    if (app.mRegistryKey.empty())
        return;
    const platform::RegistryStore store(platform::RegistryStore::user_store_path(app.mRegistryKey));
    // A rewrite failure counts only where no copy was kept. Both notices go under the store's own
    // path, so the once-per-file rule covers them together.
    if (const std::string kept = store.kept_aside(); !kept.empty())
        tell_player_of_file(platform::narrow_path(store.path()), "settings_damaged",
                            {{L"%kept%", to_wide_string(path_for_player(platform::narrow_path(kept)))}});
    else if (const std::string failure = store.rewrite_failure(); !failure.empty())
        tell_player_of_file(platform::narrow_path(store.path()), "settings_damaged_not_saved",
                            {{L"%reason%", to_wide_string(failure)}});
}

bool tell_player_if_data_folder_unwritable(const std::string& folder) {
    // Asked first because such a folder may well be writable: the test below would then return
    // false, and the player would not hear that the files go when the game ends.
    if (platform::in_run_only_folder(platform::host_path(folder))) {
        default_warning_channel.entry() << "No home folder: the player's files go to " << folder
                                        << ", which is removed as the game ends" << std::endl;
        tell_player_of_file(folder, "no_home_folder");
        return true;
    }
    if (platform::may_write_in_folder(folder))
        return false;
    default_warning_channel.entry() << "The data folder " << folder
                                    << " cannot be written in: nothing of this run is kept" << std::endl;
    tell_player_of_file(folder, "data_folder_unwritable");
    set_unwritable_folder(folder);
    return true;
}

void show_file_notices_in_box() {
    std::wstring text;
    // The queue is emptied before the box opens and the lock is not held while it is up, so a
    // notice told meanwhile is queued and not lost.
    for (const FileNotice& notice : take_file_notices())
        text += (text.empty() ? L"" : L"\n\n") + notice.text;
    if (text.empty())
        return;
    const unsigned flags = platform::MB_OK | platform::MB_ICONWARNING;
    if (Kavo::gKavoApp != nullptr)
        Kavo::gKavoApp->MsgBoxW(text, Kavo::gKavoApp->mWindowTitle, flags);
    else
        platform::message_box(std::wstring_view(text), to_wide_string(game_title), flags);
}


} // namespace tarvo::verdel
