#pragma once
// The GUI layer's user paths. So far only the language form of a data path;
// the process, user and product paths and the key-map files join here.
#include <string>

namespace tarvo::vexlo {

// The path with the skin language's folder inserted after its "data" folder,
// the rest lower-cased: "Data/Sounds/X.ogg" gives "data/en/sounds/x.ogg".
// A "data" inside the program's own folder name is passed over. A path with
// no "data" gives a path that names no file.
std::string language_data_path(const std::string& path);

} // namespace tarvo::vexlo
