/*
 * Looks up single keyed values in XML files of the data folder and keeps each in a string of its
 * own, where empty means not read yet. Callers get references to those strings, so clearing them
 * changes what callers hold.
 */
#include "verdel/model/start_up_files.h"

#include "vexlo/xml/xml_key_map.h"
#include "verdel/model/game_paths.h"

namespace tarvo::verdel {

const std::string& read_start_up_value(std::string& cache, const std::string& file_name, const std::string& key) {
    if (!cache.empty())
        return cache;
    vexlo::XmlKeyMap map;
    if (map.load(file_name))
        cache = map.value(key);
    return cache;
}

namespace {
std::string language_id;
std::string publisher_folder_name;
std::string app_publisher_folder_name;
} // namespace

const std::string& read_language_id() {
    return read_start_up_value(language_id, data_dir() + "/language_id.xml", "language/@lang");
}

const std::string& read_publisher_folder() {
    return read_start_up_value(publisher_folder_name, data_dir() + "/publisher.xml", "path/@folder");
}

// Same file and key as `read_publisher_folder`, but neither call fills the other's cache.
const std::string& read_publisher_folder_for_app() {
    return read_start_up_value(app_publisher_folder_name, data_dir() + "/publisher.xml", "path/@folder");
}

void forget_start_up_files() {
    language_id.clear();
    publisher_folder_name.clear();
    app_publisher_folder_name.clear();
}

} // namespace tarvo::verdel
