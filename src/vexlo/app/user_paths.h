#pragma once
// The GUI layer's user paths, worked out once (by the first init_user_paths)
// and logged on "VexloWrapper.PathManager": the process path (the program's
// folder), the user path (the per-user application-data folder) and the
// product path (the user path and the postfix the program sets at start-up,
// where its per-user files live).
#include <string>

namespace tarvo::vexlo {

// Works the paths out on its first call only; the product path's folders are
// made then.
void init_user_paths();
// Stores the postfix, then init_user_paths: a postfix set after the first
// initialisation changes no path.
void set_user_path_postfix(const std::string& postfix);
const std::string& user_path_postfix();
// Each with its trailing separator; empty before init_user_paths. The product
// path is empty when the postfix was.
const std::string& process_path();
const std::string& user_path();
const std::string& product_path();

// The program file's folder with its trailing separator; empty when it cannot be told.
std::string program_folder();

// The per-user file: the product path (the process path when that is empty)
// followed by the name.
std::string user_data_file_path(const std::string& file_name);

// The path with the skin language's folder inserted after its "data" folder,
// the rest lower-cased: "Data/Sounds/X.ogg" gives "data/en/sounds/x.ogg".
// A "data" inside the program's own folder name is passed over. A path with
// no "data" gives a path that names no file.
std::string language_data_path(const std::string& path);

// For tests: forgets the paths and the postfix, so that the next use works
// them out again.
void reset_user_paths();

} // namespace tarvo::vexlo
