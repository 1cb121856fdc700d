#pragma once
// The profile list: every profile by name with its folder number, the number
// the next profile gets, and the name used last. The files live in the
// profiles folder: "users.id", "last_logged_user.dat" and, per profile,
// "<folder>/user.dat"; each is written through a temporary file. A damaged
// list is rebuilt from the profile folders on disk, a damaged profile file
// is kept aside (platform/keep_aside.h) while its folder and saved games
// stay with the profile; a profile file that could not be read (a disk
// error, tried twice) is not damage: it is left alone and not written in
// that run. The player hears of each through notices.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarvo::verdel {

class User;

// Whether the file holds a whole "users.id", "last_logged_user.dat" or "user.dat".
bool users_id_reads(const std::string& path);
bool last_user_reads(const std::string& path);
bool user_file_reads(const std::string& path);

struct UserEntry {
    std::string name;
    std::string folder;
};

// Something the player should be told about their profiles.
struct ProfileNotice {
    enum Kind {
        list_rebuilt,       // "users.id" was damaged or lost and was rebuilt from the folders
        profile_damaged,    // the named profile's file was damaged: it was kept aside (as `file`) and what
                            // could be read kept
        profile_unreadable, // the profile's file (`file`) could not be read: left as it is, not written in
                            // this run, the profile starts afresh for this run
        profile_missing     // the profile's file was gone: the profile starts afresh
    };
    Kind kind;
    std::string name;
    std::string file; // the file's name (no folder), where the notice names one

    bool operator==(const ProfileNotice&) const = default;
};

// Where a registry's notices go, each the moment it is known.
using ProfileNoticeTeller = std::function<void(const ProfileNotice&)>;

class UserRegistry {
public:
    // The game's profiles folder and its older place.
    UserRegistry();
    // Profiles under `profiles_dir`, copied over from `old_profiles_dir` on first use. The notices
    // go to `teller`, or without one into the player's notices (tell_player_of_profile,
    // verdel/model/file_notices.h).
    UserRegistry(std::string profiles_dir, std::string old_profiles_dir, ProfileNoticeTeller teller = {});
    ~UserRegistry();
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    const std::set<std::string>& names() const;
    bool has_user(const std::string& name) const;
    // Reads "last_logged_user.dat" again; empty when there is none.
    std::string last_user();
    void set_last_user(const std::string& name);

    // The profile read from its file; empty when the name is not registered.
    // A profile whose file is missing or damaged keeps its folder: it starts
    // from what could be read and its file is written again at once.
    std::shared_ptr<User> load_user(const std::string& name);
    // A fresh profile in the first free folder from the next folder number
    // on (a folder that exists is never taken), registered and written at once.
    std::shared_ptr<User> create_user(const std::string& name);
    void save_user(const User& user);
    // Removes the profile's folder and entry (the last entry takes its place).
    void delete_user(const std::string& name);

    // The path of a profile's "user.dat", copied over from the older place
    // when only that one has it.
    std::string user_file_path(const std::string& folder) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::verdel
