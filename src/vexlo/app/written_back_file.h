#pragma once
// Files the program reads from its data and writes back (properties,
// configuration). The program folder is read-only to the program: the file
// is written to the per-user data folder under its data name, and that copy
// takes the program folder's place in the reading order: the archives first,
// as for every data file, then the per-user copy, then the program folder's.
#include <string>

namespace tarvo::properties {
class PropertyManager;
}

namespace tarvo::vexlo {

struct WrittenBackFile {
    std::string read;
    std::string write;
};

// `program_file`: the name the file was read by (relative to the program
// folder, or a path into it); `data_name`: its name below the per-user data
// folder ("xml/properties_en.xml"). An empty or absolute data name is
// nobody's data file: it is read and written where it is.
WrittenBackFile written_back_file(const std::string& program_file, const std::string& data_name);
WrittenBackFile written_back_file(const std::string& data_name);

// Opens the data file `file` in the manager, which saves to its per-user copy from then on.
void open_data_properties(properties::PropertyManager& manager, const std::string& file);

} // namespace tarvo::vexlo
