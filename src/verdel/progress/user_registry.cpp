#include "verdel/progress/user_registry.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "tarvo/directory_iterator.h"
#include "tarvo/file_system.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/stream_file_check.h"
#include "tarvo/io/ostream.h"
#include "tarvo/log_channels.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"
#include "platform/keep_aside.h"
#include "vexlo/app/file_replace.h"
#include "verdel/model/game_paths.h"
#include "verdel/model/file_notices.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

// Far above any count of profiles a player makes, far below where the counter would overflow: a
// counter beyond it is damage.
constexpr int32_t folder_number_limit = 1000000000;

// The number a folder name stands for: decimal digits without a leading zero, below the limit.
// Nothing else may name a profile's folder: anything else ("", "..", "../x") would reach outside
// the profiles folder.
std::optional<int32_t> folder_number(const std::string& folder) {
    if (folder.empty() || (folder.size() > 1 && folder[0] == '0') ||
        !std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(folder.data(), folder.data() + folder.size(), number);
    if (error != std::errc() || number >= folder_number_limit)
        return std::nullopt;
    return number;
}

bool is_folder_number(const std::string& folder) { return folder_number(folder).has_value(); }

void log_bad_folder(const UserEntry& entry) {
    log_string(default_warning_channel, "Profile \"" + entry.name + "\" has no valid folder (\"" + entry.folder +
                                            "\"); its folder is left alone")
        << std::endl;
}

} // namespace

bool users_id_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        int32_t number = 0;
        int32_t count = 0;
        in.read_int32(number);
        in.read_int32(count);
        if (count < 0)
            in.set_failure("Negative profile count.");
        for (std::string text; count-- > 0;) {
            in.read_string(text);
            in.read_string(text);
        }
    });
}

bool last_user_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        std::string name;
        in.read_string(name);
    });
}

bool user_file_reads(const std::string& path) {
    return io::stream_file_reads(path, [](io::IStream& in) {
        User user("", "");
        read_user(in, user);
    });
}

namespace {

// What "users.id" held: the entries read before any failure, and whether the whole file read
// cleanly (a zeroed file reads as a headerless stream: bytes left over give it away).
struct ListContents {
    int32_t next_folder_number = 0;
    std::vector<UserEntry> entries;
    bool whole = false;
    bool read_error = false; // the disk failed the read: the file may be whole
};

ListContents read_list(const std::string& path) {
    ListContents list;
    io::IFStream in;
    try {
        in.open(path.c_str());
        int32_t count = 0;
        in.read_int32(list.next_folder_number);
        in.read_int32(count);
        list.entries.reserve(in.reservation(count));
        for (int32_t i = 0; i < count; ++i) {
            UserEntry entry;
            in.read_string(entry.name);
            in.read_string(entry.folder);
            list.entries.push_back(std::move(entry));
        }
        list.whole = count >= 0 && in.good() && in.remaining() == 0;
    } catch (const std::exception& e) {
        list.read_error = in.read_failed();
        log_string(default_warning_channel, "The profile list " + path +
                                                (list.read_error ? " could not be read: " : " is damaged: ") + e.what())
            << std::endl;
    }
    return list;
}

// A list that could have been written by the registry: every entry named, in a folder of its own
// below the counter, every name once.
bool is_consistent(const ListContents& list) {
    if (!list.whole || list.next_folder_number < 0 || list.next_folder_number >= folder_number_limit)
        return false;
    std::set<std::string> names;
    std::set<int32_t> folders;
    for (const UserEntry& entry : list.entries) {
        const std::optional<int32_t> number = folder_number(entry.folder);
        if (entry.name.empty() || !number || *number >= list.next_folder_number || !names.insert(entry.name).second ||
            !folders.insert(*number).second)
            return false;
    }
    return true;
}

enum class FileState {
    missing,
    whole,
    damaged,
    unreadable // a read error: the file may be whole, only the disk failed it
};

// Reads a profile file into `user`, completing its medal list; what was read before a failure
// stays.
FileState read_user_file(const std::string& path, User& user, std::string* stored_name) {
    if (!file_exists(path)) {
        complete_medal_list(user.medals());
        return FileState::missing;
    }
    io::IFStream in;
    std::string failure;
    try {
        in.open(path.c_str());
        read_user(in, user, stored_name);
        if (in.good() && in.remaining() == 0)
            return FileState::whole;
    } catch (const std::exception& e) {
        failure = std::string(": ") + e.what();
    }
    complete_medal_list(user.medals());
    if (in.read_failed()) {
        log_string(default_error_channel, "The profile file " + path + " could not be read" + failure) << std::endl;
        return FileState::unreadable;
    }
    log_string(default_warning_channel, "The profile file " + path + " is damaged" + failure) << std::endl;
    return FileState::damaged;
}

// The file name of a path, for the player's notices.
std::string file_name_of(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

class UserRegistry::Impl {
public:
    Impl(std::string profiles, std::string old_profiles)
        : profiles_dir(std::move(profiles)), old_profiles_dir(std::move(old_profiles)) {}

    std::string place(const std::string& name) const {
        return with_older_place_copy(profiles_dir + "/" + name, old_profiles_dir + "/" + name);
    }
    std::string users_id_path() const { return place("users.id"); }
    std::string last_user_path() const { return place("last_logged_user.dat"); }
    std::string folder_path(const std::string& folder) const { return profiles_dir + "/" + folder; }
    std::string user_file_path(const std::string& folder) const { return place(folder + "/user.dat"); }

    void tell(const ProfileNotice& notice) const { teller(notice); }

    void load() {
        const std::string path = users_id_path();
        recover_player_file(path, users_id_reads);
        const bool present = file_exists(path);
        ListContents list;
        if (present) {
            list = read_list(path);
            if (list.read_error)
                list = read_list(path); // a disk that failed once may read the next time
            // An empty list beside profile folders has lost them (eight zero bytes read as one).
            if (is_consistent(list) && (!list.entries.empty() || profile_folders_on_disk().empty())) {
                take(std::move(list));
                return;
            }
        } else if (profile_folders_on_disk().empty()) {
            return; // a first run: an empty list, without a word
        }
        const bool read_error = list.read_error;
        rebuild(std::move(list));
        if (read_error) {
            // No damage: the list is made from the folders for this run, and the file stays as it is.
            list_unwritten = true;
            log_string(default_error_channel, "The profile list " + path + " is left as it is in this run")
                << std::endl;
            return;
        }
        if (present) {
            const std::string kept = platform::keep_aside(path);
            log_string(default_warning_channel, kept.empty() ? "The damaged profile list could not be kept aside"
                                                             : "The damaged profile list is kept as " + kept)
                << std::endl;
        }
        save();
        tell({ProfileNotice::list_rebuilt, {}, {}});
    }

    void take(ListContents list) {
        next_folder_number = list.next_folder_number;
        entries = std::move(list.entries);
        names.clear();
        for (const UserEntry& entry : entries)
            names.insert(entry.name);
    }

    // Keeps every sound entry that was read, then adds the numbered folders on disk that none of
    // them holds, named by their profile files (an older file holds no name: the folder's number
    // makes one). The counter goes past every folder.
    void rebuild(const ListContents& list) {
        log_string(default_warning_channel, "The profile list is rebuilt from the profile folders") << std::endl;
        entries.clear();
        names.clear();
        std::set<int32_t> taken;
        for (const UserEntry& entry : list.entries) {
            const std::optional<int32_t> number = folder_number(entry.folder);
            if (entry.name.empty() || !number || names.count(entry.name) || taken.count(*number)) {
                log_string(default_warning_channel,
                           "Dropped the damaged profile entry \"" + entry.name + "\" (\"" + entry.folder + "\")")
                    << std::endl;
                continue;
            }
            add_entry(entry);
            taken.insert(*number);
        }
        for (int32_t number : profile_folders_on_disk()) {
            if (!taken.insert(number).second)
                continue;
            const std::string folder = std::to_string(number);
            std::string name;
            User scratch(name, folder);
            read_user_file(user_file_path(folder), scratch, &name);
            if (name.empty() || names.count(name))
                name = unused_name("Player " + folder);
            log_string(default_warning_channel, "Profile folder " + folder + " is registered again as \"" + name + "\"")
                << std::endl;
            add_entry({name, folder});
        }
        const int32_t past_folders = taken.empty() ? 0 : *taken.rbegin() + 1;
        const bool counter_read = list.next_folder_number >= 0 && list.next_folder_number < folder_number_limit;
        next_folder_number = std::max(counter_read ? list.next_folder_number : 0, past_folders);
    }

    std::string unused_name(const std::string& base) const {
        std::string name = base;
        for (int suffix = 2; names.count(name) != 0; ++suffix)
            name = base + " (" + std::to_string(suffix) + ")";
        return name;
    }

    // The numbered folders with something in them under either place, ascending.
    std::set<int32_t> profile_folders_on_disk() const {
        std::set<int32_t> found;
        for (const std::string& dir : {profiles_dir, old_profiles_dir}) {
            DirectoryIterator folders(dir + "/*", DirectoryIterator::directories);
            for (DirectoryEntry entry = folders.current(); entry.valid(); entry.advance()) {
                const std::optional<int32_t> number = folder_number(entry.name());
                if (number && has_content(entry.path()))
                    found.insert(*number);
            }
        }
        return found;
    }

    // Whether a folder holds anything besides "." and "..".
    static bool has_content(const std::string& folder) {
        DirectoryIterator inside(folder + "/*", DirectoryIterator::files | DirectoryIterator::directories);
        for (DirectoryEntry entry = inside.current(); entry.valid(); entry.advance())
            if (entry.name() != "." && entry.name() != "..")
                return true;
        return false;
    }

    // A folder number a new profile must not take: registered, or present under either place.
    bool folder_taken(int32_t number) const {
        const std::string folder = std::to_string(number);
        return file_exists(profiles_dir + "/" + folder) || file_exists(old_profiles_dir + "/" + folder) ||
               std::any_of(entries.begin(), entries.end(),
                           [&](const UserEntry& entry) { return entry.folder == folder; });
    }

    void add_entry(UserEntry entry) {
        names.insert(entry.name);
        entries.push_back(std::move(entry));
    }

    SaveResult save() {
        if (list_unwritten)
            return {};
        SaveResult result = vexlo::replace_stream_file(users_id_path(), [this](io::OStream& out) {
            out.write_int32(next_folder_number);
            out.write_int32(int32_t(entries.size()));
            for (const UserEntry& entry : entries) {
                out.write_string(entry.name);
                out.write_string(entry.folder);
            }
        });
        list_unsaved = !result.ok();
        return result;
    }

    SaveResult save_user(const User& user) const {
        if (!is_folder_number(user.folder()) || unwritten.count(user.folder()) != 0)
            return {};
        return vexlo::replace_stream_file(user_file_path(user.folder()), [&user](io::OStream& out) { write_user(out, user); });
    }

    void load_last_user() {
        last_user.clear();
        const std::string path = last_user_path();
        recover_player_file(path, last_user_reads);
        if (!file_exists(path))
            return;
        try {
            io::IFStream in(path.c_str());
            in.read_string(last_user);
        } catch (...) {
            last_user.clear();
        }
    }

    void save_last_user() const {
        tell_player_if_not_saved(
            vexlo::replace_stream_file(last_user_path(), [this](io::OStream& out) { out.write_string(last_user); }));
    }

    std::vector<UserEntry>::iterator find(const std::string& name) {
        return std::find_if(entries.begin(), entries.end(), [&](const UserEntry& entry) { return entry.name == name; });
    }

    std::string profiles_dir;
    std::string old_profiles_dir;
    std::vector<UserEntry> entries;
    std::set<std::string> names;
    int32_t next_folder_number = 0;
    std::string last_user;
    ProfileNoticeTeller teller;
    // The list's last write failed.
    bool list_unsaved = false;
    // The folders of profiles whose file could not be read in this run: never written over.
    std::set<std::string> unwritten;
    // The list's file could not be read in this run: it is not written over either.
    bool list_unwritten = false;
};

UserRegistry::UserRegistry() : UserRegistry(verdel::profiles_dir(), verdel::old_profiles_dir()) {}

UserRegistry::UserRegistry(std::string profiles_dir, std::string old_profiles_dir, ProfileNoticeTeller teller)
    : impl_(std::make_unique<Impl>(std::move(profiles_dir), std::move(old_profiles_dir))) {
    impl_->teller = teller ? std::move(teller) : ProfileNoticeTeller(tell_player_of_profile);
    impl_->load();
}

UserRegistry::~UserRegistry() = default;

const std::set<std::string>& UserRegistry::names() const { return impl_->names; }

bool UserRegistry::has_user(const std::string& name) const { return impl_->names.count(name) != 0; }

std::string UserRegistry::last_user() {
    impl_->load_last_user();
    return impl_->last_user;
}

void UserRegistry::set_last_user(const std::string& name) {
    impl_->last_user = name;
    impl_->save_last_user();
}

std::string UserRegistry::user_file_path(const std::string& folder) const { return impl_->user_file_path(folder); }

std::shared_ptr<User> UserRegistry::load_user(const std::string& name) {
    const auto found = impl_->find(name);
    if (found == impl_->entries.end())
        return nullptr;
    if (!is_folder_number(found->folder)) {
        log_bad_folder(*found);
        return nullptr;
    }
    auto user = std::make_shared<User>(found->name, found->folder);
    const std::string path = user_file_path(found->folder);
    recover_player_file(path, user_file_reads);
    FileState state = read_user_file(path, *user, nullptr);
    if (state == FileState::unreadable) {
        // A disk that failed once may read the next time.
        user = std::make_shared<User>(found->name, found->folder);
        state = read_user_file(path, *user, nullptr);
    }
    switch (state) {
    case FileState::whole: return user;
    case FileState::missing:
        // Written by older versions only at the first day's end: nothing was lost that the player
        // can have had, yet the player hears of it. A file standing where the profile's folder
        // should be is not a missing file: the failed save below names it.
        log_string(default_warning_channel, "Profile \"" + name + "\" had no file " + path + "; it starts afresh")
            << std::endl;
        if (file_in_folders_way(path).empty())
            impl_->tell({ProfileNotice::profile_missing, name, {}});
        break;
    case FileState::damaged: {
        const std::string kept = platform::keep_aside(path);
        log_string(default_warning_channel,
                   "Profile \"" + name + "\" keeps what could be read of its file" +
                       (kept.empty() ? std::string() : "; the damaged file is kept as " + kept))
            << std::endl;
        impl_->tell({ProfileNotice::profile_damaged, name, kept.empty() ? kept : file_name_of(kept)});
        break;
    }
    case FileState::unreadable:
        // Not damage: the file stays as it is and is not written over in this run.
        user = std::make_shared<User>(found->name, found->folder);
        complete_medal_list(user->medals());
        impl_->unwritten.insert(found->folder);
        log_string(default_error_channel, "Profile \"" + name + "\" could not be read; " + path +
                                              " is left as it is and not written in this run")
            << std::endl;
        impl_->tell({ProfileNotice::profile_unreadable, name, file_name_of(path)});
        return user;
    }
    tell_player_if_not_saved(impl_->save_user(*user));
    return user;
}

std::shared_ptr<User> UserRegistry::create_user(const std::string& name) {
    int32_t number = impl_->next_folder_number;
    while (impl_->folder_taken(number))
        ++number;
    impl_->next_folder_number = number + 1;
    auto user = std::make_shared<User>(name, std::to_string(number));
    complete_medal_list(user->medals());
    impl_->add_entry({name, user->folder()});
    // The player, who just made the profile, must know when it did not reach the disk.
    tell_player_if_not_saved(impl_->save());
    // At once, so that a profile ended before its first save keeps its folder.
    tell_player_if_not_saved(impl_->save_user(*user));
    return user;
}

void UserRegistry::save_user(const User& user) {
    // A list whose write failed is tried again with the profiles: the next start would have to
    // make it again from the folders.
    if (impl_->list_unsaved)
        tell_player_if_not_saved(impl_->save());
    tell_player_if_not_saved(impl_->save_user(user));
}

void UserRegistry::delete_user(const std::string& name) {
    const auto found = impl_->find(name);
    if (found != impl_->entries.end()) {
        if (is_folder_number(found->folder))
            remove_directory_tree(impl_->folder_path(found->folder).c_str());
        else
            log_bad_folder(*found);
        *found = std::move(impl_->entries.back());
        impl_->entries.pop_back();
        impl_->names.erase(name);
    }
    tell_player_if_not_saved(impl_->save());
}

} // namespace tarvo::verdel
