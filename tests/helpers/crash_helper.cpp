// A program that crashes on purpose, for the crash-dump tests: "segv" writes
// through a null pointer, "throw" lets an exception escape main.
#include "tarvo/log_channels.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Built without optimisation (the whole program is) so that its parameters live in its frame,
// and without the null-pointer check, so that the write really faults.
__attribute__((noinline, no_sanitize("undefined"))) int
crash_with_parameters(int count, const char* label, double scale) {
    volatile int* nowhere = nullptr;
    *nowhere = count;
    return int(scale) + label[0];
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    tarvo::default_info_channel.entry() << "crash helper: " << mode << std::endl;
    tarvo::io_info_channel.entry() << "io noise" << std::endl;
    tarvo::exception_channel.entry() << "last entry\nbefore the crash" << std::endl;
    if (mode == "segv")
        return crash_with_parameters(42, "fields", 2.5);
    if (mode == "throw")
        throw std::runtime_error("escaped");
    return 0;
}
