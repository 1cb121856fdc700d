#include "verdel/progress/user.h"

#include "tarvo/io/containers.h"

namespace tarvo::verdel {

namespace {
constexpr int32_t user_version = 2;
}

void write_user(io::OStream& out, const User& user) {
    out.write_int32(user_version);
    io::write_container(out, user.shown_hints_);
    io::write_container(out, user.played_modes_);
    write_medal_list(out, user.medals_);
}

void read_user(io::IStream& in, User& user) {
    int32_t version = 0;
    in.read_int32(version);
    io::read_set(in, user.shown_hints_);
    if (in.good() && version > 0)
        io::read_set(in, user.played_modes_);
    if (in.good() && version > 1)
        read_medal_list(in, user.medals_);
    // The medal managers rely on finding every kind.
    complete_medal_list(user.medals_);
}

} // namespace tarvo::verdel
