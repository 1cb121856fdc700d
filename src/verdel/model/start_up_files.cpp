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

const std::string& read_language_id() {
    static std::string language;
    return read_start_up_value(language, data_dir() + "/language_id.xml", "language/@lang");
}

const std::string& read_publisher_folder() {
    static std::string folder;
    return read_start_up_value(folder, data_dir() + "/publisher.xml", "path/@folder");
}

} // namespace tarvo::verdel
