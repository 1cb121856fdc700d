#pragma once
// The profile list: every profile by name with its folder number, the number
// the next profile gets, and the name used last. The files live in the
// profiles folder: "users.id", "last_logged_user.dat" and, per profile,
// "<folder>/user.dat"; each is written through a temporary file.
#include <memory>
#include <set>
#include <string>

namespace tarvo::verdel {

class User;

struct UserEntry {
    std::string name;
    std::string folder;
};

class UserRegistry {
public:
    // The game's profiles folder and its older place.
    UserRegistry();
    // Profiles under `profiles_dir`, copied over from `old_profiles_dir` on first use.
    UserRegistry(std::string profiles_dir, std::string old_profiles_dir);
    ~UserRegistry();
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    const std::set<std::string>& names() const;
    bool has_user(const std::string& name) const;
    // Reads "last_logged_user.dat" again; empty when there is none.
    std::string last_user();
    void set_last_user(const std::string& name);

    // The profile read from its file; empty when the name is not registered.
    // A profile whose file is missing or damaged is rebuilt under a new folder.
    std::shared_ptr<User> load_user(const std::string& name);
    // A fresh profile with the next folder number, registered at once.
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
