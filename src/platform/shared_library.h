#pragma once
// Loading a shared library by its bare name, the way the system's library
// loader does: "name" is looked for as "libname.so" in the program's folder,
// then on the usual search path.
#include <string>

namespace platform {

using LibraryHandle = void*;

// Null when the library cannot be loaded (the reason is logged).
LibraryHandle load_library(const std::string& name);
// Null when the library has no such symbol.
void* library_symbol(LibraryHandle library, const char* symbol);
void free_library(LibraryHandle library);

} // namespace platform
