#include "verdel/progress/user.h"

#include "tarvo/io/containers.h"

namespace tarvo::verdel {

namespace {
// Version 3 adds the name, so that a lost profile list can be rebuilt from the folders.
constexpr int32_t user_version = 3;
}

void write_user(io::OStream& out, const User& user) {
    out.write_int32(user_version);
    io::write_container(out, user.shown_hints_);
    io::write_container(out, user.played_modes_);
    write_medal_list(out, user.medals_);
    out.write_string(user.name_);
}

void read_user(io::IStream& in, User& user, std::string* stored_name) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_set(in, user.shown_hints_);
    if (in.good() && version > 0)
        io::read_set(in, user.played_modes_);
    if (in.good() && version > 1)
        read_medal_list(in, user.medals_);
    std::string name;
    if (in.good() && version > 2)
        in.read_string(name);
    if (stored_name != nullptr)
        *stored_name = std::move(name);
    // The medal managers rely on finding every kind.
    complete_medal_list(user.medals_);
}

} // namespace tarvo::verdel
