#pragma once
// A player profile: what the game remembers of one person across games
// (shown hints, started game modes, medals). Name and folder are fixed; the
// profile list keeps them, the profile file the rest.
#include <set>
#include <string>

#include "verdel/progress/medal.h"

namespace tarvo::io {
class IStream;
class OStream;
} // namespace tarvo::io

namespace tarvo::verdel {

class User {
public:
    User(std::string name, std::string folder) : name_(std::move(name)), folder_(std::move(folder)) {}

    const std::string& name() const { return name_; }
    // The decimal folder number under the profiles folder.
    const std::string& folder() const { return folder_; }

    bool has_shown_hint(const std::string& name) const { return shown_hints_.count(name) != 0; }
    void add_shown_hint(const std::string& name) { shown_hints_.insert(name); }
    void forget_hint(const std::string& name) { shown_hints_.erase(name); }
    void clear_shown_hints() { shown_hints_.clear(); }
    const std::set<std::string>& shown_hints() const { return shown_hints_; }

    void add_played_mode(const std::string& mode) { played_modes_.insert(mode); }
    bool is_new_mode(const std::string& mode) const { return played_modes_.count(mode) == 0; }
    const std::set<std::string>& played_modes() const { return played_modes_; }

    MedalList& medals() { return medals_; }
    const MedalList& medals() const { return medals_; }

    friend void write_user(io::OStream& out, const User& user);
    friend void read_user(io::IStream& in, User& user, std::string* stored_name);

private:
    std::string name_;
    std::string folder_;
    std::set<std::string> shown_hints_;
    std::set<std::string> played_modes_;
    MedalList medals_;
};

// The fields of "user.dat": version 3, shown hints, played modes, medals, name.
void write_user(io::OStream& out, const User& user);
// Reads versions 0 to 3; the medal list is completed whatever the version.
// `stored_name`, when given, receives the name a version 3 file holds.
void read_user(io::IStream& in, User& user, std::string* stored_name = nullptr);

} // namespace tarvo::verdel
