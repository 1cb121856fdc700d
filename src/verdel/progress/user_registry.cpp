#include "verdel/progress/user_registry.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "tarvo/file_system.h"
#include "tarvo/io/ifstream.h"
#include "tarvo/io/stream_file_check.h"
#include "tarvo/io/ostream.h"
#include "tarvo/log_channels.h"
#include "tarvo/logger.h"
#include "tarvo/player_file.h"
#include "vexlo/app/file_replace.h"
#include "verdel/model/game_paths.h"
#include "verdel/progress/user.h"

namespace tarvo::verdel {

namespace {

// Only a folder number may name a profile's folder: anything else ("",
// "..", "../x") would reach outside the profiles folder.
bool is_folder_number(const std::string& folder) {
    return !folder.empty() && std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void log_bad_folder(const UserEntry& entry) {
    log_string(default_warning_channel, "Profile \"" + entry.name + "\" has no valid folder (\"" + entry.folder +
                                            "\"); its folder is left alone")
        << std::endl;
}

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

    void load() {
        // A first run has no list yet: an empty one, without a failure in the log.
        const std::string path = users_id_path();
        recover_player_file(path, users_id_reads);
        if (!file_exists(path))
            return;
        try {
            io::IFStream in(path.c_str());
            int32_t count = 0;
            in.read_int32(next_folder_number);
            in.read_int32(count);
            entries.clear();
            entries.reserve(in.reservation(count));
            names.clear();
            for (int32_t i = 0; i < count; ++i) {
                UserEntry entry;
                in.read_string(entry.name);
                in.read_string(entry.folder);
                names.insert(entry.name);
                entries.push_back(std::move(entry));
            }
            in.close();
        } catch (...) {
            // What was read before the failure stays; a missing file gives an empty list.
        }
    }

    void save() const {
        vexlo::replace_stream_file(users_id_path(), [this](io::OStream& out) {
            out.write_int32(next_folder_number);
            out.write_int32(int32_t(entries.size()));
            for (const UserEntry& entry : entries) {
                out.write_string(entry.name);
                out.write_string(entry.folder);
            }
        });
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
        vexlo::replace_stream_file(last_user_path(), [this](io::OStream& out) { out.write_string(last_user); });
    }

    std::vector<UserEntry>::iterator find(const std::string& name) {
        return std::find_if(entries.begin(), entries.end(), [&](const UserEntry& entry) { return entry.name == name; });
    }

    // Drops the entry (the last one takes its place) and writes the list;
    // `dispose_folder` runs first on the entry's folder when it is a number.
    void remove(const std::string& name, const std::function<void(const std::string&)>& dispose_folder) {
        const auto found = find(name);
        if (found != entries.end()) {
            if (is_folder_number(found->folder))
                dispose_folder(folder_path(found->folder));
            else
                log_bad_folder(*found);
            *found = std::move(entries.back());
            entries.pop_back();
            names.erase(name);
        }
        save();
    }

    std::string profiles_dir;
    std::string old_profiles_dir;
    std::vector<UserEntry> entries;
    std::set<std::string> names;
    int32_t next_folder_number = 0;
    std::string last_user;
};

UserRegistry::UserRegistry() : UserRegistry(verdel::profiles_dir(), verdel::old_profiles_dir()) {}

UserRegistry::UserRegistry(std::string profiles_dir, std::string old_profiles_dir)
    : impl_(std::make_unique<Impl>(std::move(profiles_dir), std::move(old_profiles_dir))) {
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

std::string UserRegistry::user_file_path(const std::string& folder) const { return impl_->place(folder + "/user.dat"); }

std::shared_ptr<User> UserRegistry::load_user(const std::string& name) {
    const auto found = impl_->find(name);
    if (found == impl_->entries.end())
        return nullptr;
    if (!is_folder_number(found->folder)) {
        log_bad_folder(*found);
        return nullptr;
    }
    const UserEntry entry = *found;
    recover_player_file(user_file_path(entry.folder), user_file_reads);
    try {
        io::IFStream in(user_file_path(entry.folder).c_str());
        if (!in.good())
            return nullptr;
        auto user = std::make_shared<User>(entry.name, entry.folder);
        read_user(in, *user);
        in.close();
        return user;
    } catch (...) {}
    log_string(default_info_channel, "\nRecreate User: " + name + "\n\n") << std::endl;
    // The old folder is kept aside, saved games and all, rather than deleted.
    impl_->remove(name, [](const std::string& folder) {
        const std::string broken = folder + ".broken";
        if (file_exists(folder) && !move_file_making_dirs(folder.c_str(), broken.c_str()))
            log_string(default_warning_channel, "Could not rename " + folder + " to " + broken) << std::endl;
    });
    return create_user(name);
}

std::shared_ptr<User> UserRegistry::create_user(const std::string& name) {
    const std::string folder = std::to_string(impl_->next_folder_number++);
    auto user = std::make_shared<User>(name, folder);
    complete_medal_list(user->medals());
    impl_->entries.push_back({name, folder});
    impl_->names.insert(name);
    impl_->save();
    return user;
}

void UserRegistry::save_user(const User& user) {
    if (!is_folder_number(user.folder()))
        return;
    vexlo::replace_stream_file(user_file_path(user.folder()), [&user](io::OStream& out) { write_user(out, user); });
}

void UserRegistry::delete_user(const std::string& name) {
    impl_->remove(name, [](const std::string& folder) { remove_directory_tree(folder.c_str()); });
}

} // namespace tarvo::verdel
