#include "verdel/model/file_notices.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "kavo/paths.h"
#include "platform/host_path.h"
#include "platform/registry_store.h"
#include "tarvo/code_page.h"
#include "verdel/screens/skin_text.h"

namespace tarvo::verdel {

namespace {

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
    for (const std::string& folder : {data_folder, config_folder})
        if (!folder.empty() && folder.back() == '/' && path.size() > folder.size() && path.starts_with(folder))
            return path.substr(folder.size());
    return path;
}

void tell_player_of_file(const std::string& file, const std::string& key, vexlo::TextParams params) {
    const std::string shown = path_for_player(file);
    {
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

std::vector<FileNotice> waiting_file_notices() {
    std::lock_guard lock(notices_lock);
    return queued;
}

void file_notices_seen(const std::vector<uint64_t>& numbers) {
    std::lock_guard lock(notices_lock);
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

} // namespace tarvo::verdel
