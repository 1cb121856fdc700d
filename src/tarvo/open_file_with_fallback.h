#pragma once
// Opening a file in the first folder that lets it: the path's own folder, then
// for writing a folder in the per-user state folder, in the per-user data
// folder, in a folder of the account's own in the temporary folder
// ("verdel-state-<uid>"). Before writing, an existing file is kept as its
// ".prev" copy (x.log becomes x.prev.log); when the name cannot be opened,
// unique names x_1.log, x_2.log, ... (base 36) are tried.
#include "tarvo/file.h"

#include <string>

namespace tarvo {

// Opens the closed `file`; returns whether it is open. For reading only the
// path's own folder (or, for a bare name, the program's folder) is tried. `opened`, when given,
// receives the path of the file opened.
bool open_file_with_fallback(File& file, const char* path, int mode, std::string* opened = nullptr);

} // namespace tarvo
