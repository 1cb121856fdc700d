#pragma once
// A player profile.
#include <set>
#include <string>

namespace tarvo::verdel {

class User {
public:
    std::wstring name;
    std::string folder; // the profile's folder under the profiles folder

    void add_played_mode(const std::string& mode);
    bool has_shown_hint(const std::string& name) const { return shown_hints_.count(name) != 0; }
    void add_shown_hint(const std::string& name) { shown_hints_.insert(name); }

private:
    std::set<std::string> played_modes_;
    std::set<std::string> shown_hints_;
};

} // namespace tarvo::verdel
