#include "vexlo/app/written_back_file.h"

#include "kavo/resources/pak_interface.h"
#include "tarvo/file_system.h"
#include "vexlo/properties/vexlo_property_manager.h"
#include "vexlo/app/user_paths.h"

namespace tarvo::vexlo {

namespace {

bool is_absolute(const std::string& name) {
    return (!name.empty() && (name[0] == '/' || name[0] == '\\')) || (name.size() >= 2 && name[1] == ':');
}

// The per-user data folder of the product, else the user's: never the program's.
std::string per_user_folder() {
    init_user_paths();
    return product_path().empty() ? user_path() : product_path();
}

// Whether an archive holds the name: it opens as an archive entry.
bool archived(const std::string& name) {
    PakFile* file = PakFOpen(name.c_str(), "rb");
    const bool entry = file != nullptr && file->mData != nullptr;
    if (file != nullptr)
        PakFClose(file);
    return entry;
}

} // namespace

WrittenBackFile written_back_file(const std::string& program_file, const std::string& data_name) {
    const std::string folder = per_user_folder();
    if (data_name.empty() || is_absolute(data_name) || folder.empty())
        return {program_file, program_file};
    std::string user_file = folder + data_name;
    for (char& c : user_file)
        if (c == '\\')
            c = '/';
    return {!archived(program_file) && file_exists(user_file) ? user_file : program_file, user_file};
}

WrittenBackFile written_back_file(const std::string& data_name) { return written_back_file(data_name, data_name); }

void open_data_properties(properties::PropertyManager& manager, const std::string& file) {
    auto* xml_manager = dynamic_cast<VexloPropertyManager*>(&manager);
    if (xml_manager == nullptr) {
        manager.open(file); // another kind of manager keeps its file where it is
        return;
    }
    const WrittenBackFile place = written_back_file(file);
    xml_manager->open_reading(place.read, place.write);
}

} // namespace tarvo::vexlo
