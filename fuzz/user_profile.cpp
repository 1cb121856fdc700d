// Reads arbitrary bytes as a player's profile file (the object-stream header, then the profile),
// then writes what was read.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "tarvo/io/istream.h"
#include "tarvo/io/ostream.h"
#include "verdel/progress/user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::stringbuf in_buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
    tarvo::io::IStream in(&in_buffer);
    tarvo::verdel::User user("Fuzz", "0");
    try {
        in.read_header();
        tarvo::verdel::read_user(in, user);
    } catch (const std::exception&) {
        // Stream failures end the read; the profile keeps what was read.
    }
    std::stringbuf out_buffer(std::ios_base::out);
    tarvo::io::OStream out(&out_buffer);
    tarvo::verdel::write_user(out, user);
    return 0;
}
