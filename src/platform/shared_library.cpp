/*
 * Wraps dlopen, dlsym and dlclose so that callers deal in bare library names and an opaque handle.
 * A handle from load_library goes to library_symbol and finally to free_library, and both accept a
 * null one.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/debug_output.h"
#include "platform/file_system.h"

namespace platform {

LibraryHandle load_library(const std::string& name) {
    const std::string file = "lib" + name + ".so";
    // The program's own folder first, as the system's loader does.
    const std::string program = executable_path();
    const size_t slash = program.rfind('/');
    LibraryHandle library = nullptr;
    if (slash != std::string::npos) {
        const std::string beside = program.substr(0, slash + 1) + file;
        // A copy that is present but fails to load still falls through to the search path.
        if (::access(beside.c_str(), F_OK) == 0)
            library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library)
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message when read, so it is fetched once and kept.
        const char* reason = dlerror();
        output_debug_string("Cannot load library " + file + ": " + (reason ? reason : "unknown reason") + "\n");
    }
    return library;
}

void* library_symbol(LibraryHandle library, const char* symbol) {
    return library ? dlsym(library, symbol) : nullptr;
}

void free_library(LibraryHandle library) {
    if (library)
        dlclose(library);
}

} // namespace platform
