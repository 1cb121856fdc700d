#pragma once
// The one boundary between the program's file names and the host's.
// The program names files the Windows way: Windows-1251 text, back-slashes,
// any letter case. The host has UTF-8 names with slashes and exact case.
#include <string>
#include <string_view>

namespace platform {

// Turns a narrow Windows-style name (absolute or relative) into a host path:
// back-slashes become slashes and the text becomes UTF-8. When the exact path
// does not exist, each component is matched case-insensitively (ASCII and
// Cyrillic) against the names on disk; components from the first one that has
// no match on are kept as given, so a file about to be created keeps its name
// inside folders found case-insensitively. Costs one stat when the path exists.
std::string host_path(std::string_view windows_name);
// The host path the name gives when it exists as it is spelled (separators and text converted),
// without a look on disk: for a caller whose own system call tells whether it was there.
std::string exact_host_path(std::string_view windows_name);

// The reverse: a host path (UTF-8) as a narrow name. Slashes stay; characters
// the code page cannot hold become '?'.
std::string narrow_path(std::string_view host_path);

// A name as messages and logs show it: the program's names and host paths alike with '/' only.
std::string shown_path(std::string_view name);

// Lower-case form of one Windows-1251 byte (ASCII and Cyrillic letters).
char fold_case_cp1251(char c);
// The same for every byte of a text.
std::string fold_case_cp1251(std::string_view text);

} // namespace platform
