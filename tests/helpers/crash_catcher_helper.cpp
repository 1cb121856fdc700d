// A program that installs the framework's crash catcher and then writes through a null pointer,
// for the crash catcher's test: the catcher writes crash.txt and the program dies of the fault.
#include "kavo/app/crash_catcher.h"

namespace {

__attribute__((noinline, no_sanitize("undefined"))) int write_through_null(int value) {
    volatile int* nowhere = nullptr;
    *nowhere = value;
    return value;
}

} // namespace

int main() {
    platform::install_crash_handler(Kavo::CrashCatcher::UnhandledExceptionFilter);
    return write_through_null(7);
}
