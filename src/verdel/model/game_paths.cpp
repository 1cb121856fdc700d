/*
 * Builds the paths of data and per-user files by joining strings, and brings a file over from the
 * older profile folder when a path is asked for that needs it. Per-user paths are put together
 * afresh from the application-data path and the publisher folder, while the two paths that depend
 * on the skin language are kept under a mutex until forget_game_paths() empties them.
 */
#include "verdel/model/game_paths.h"

#include <mutex>

#include "kavo/paths.h"
#include "platform/host_path.h"
#include "tarvo/file_system.h"
#include "vexlo/resources/skin.h"

namespace tarvo::verdel {

namespace {

std::string& publisher() {
    static std::string folder;
    return folder;
}

// data_dir() + "/" + L + "/" + stem + L + ".xml", L the skin language.
std::string language_file(const char* stem) {
    // With the language "en" and the stem "skin_" this gives "xml/en/skin_en.xml".
    const std::string& language = vexlo::skin_language();
    return data_dir() + "/" + language + "/" + stem + language + ".xml";
}

// The paths of the skin language, worked out at their first use.
struct LanguagePaths {
    // Guards both strings below; an empty string means the path is not worked out yet.
    std::mutex mutex;
    std::string skin_file;
    std::string default_scores;
};

LanguagePaths& language_paths() {
    static LanguagePaths paths;
    return paths;
}

// The member pointer picks which path to fill. An early call sticks: even with an empty language
// the result is not empty, so it is kept. The reference outlives the lock, and forget_game_paths()
// empties the string behind it.
const std::string& cached_language_file(std::string LanguagePaths::*path, const char* stem) {
    LanguagePaths& paths = language_paths();
    std::lock_guard lock(paths.mutex);
    std::string& cached = paths.*path;
    if (cached.empty())
        cached = language_file(stem);
    return cached;
}

} // namespace

void set_publisher_folder(const char* folder) { publisher() = folder ? folder : ""; }
const std::string& publisher_folder() { return publisher(); }

// Nothing is put between the first two parts, so the application-data path must end in a
// separator: "d/" and "pub" give "d/pub/profiles", but "d" gives "dpub/profiles".
std::string make_profiles_dir(const std::string& app_data_path, const std::string& publisher_name) {
    return app_data_path + publisher_name + "/profiles";
}

std::string make_old_profiles_dir(const std::string& app_data_path) { return app_data_path + "profiles"; }

// The answer is the caller's own argument, so a temporary passed as `new_path` must not be kept by
// reference.
const std::string& with_older_place_copy(const std::string& new_path, const std::string& old_path) {
    if (!file_exists(new_path) && file_exists(old_path))
        copy_file_making_dirs(old_path.c_str(), new_path.c_str(), false);
    return new_path;
}

const std::string& data_dir() {
    static const std::string dir = "xml";
    return dir;
}

std::string profiles_dir() { return platform::shown_path(make_profiles_dir(Kavo::GetAppDataPath(), publisher())); }

std::string old_profiles_dir() { return platform::shown_path(make_old_profiles_dir(Kavo::GetAppDataPath())); }

std::string high_score_path(const std::string& table_name) {
    std::string path = profiles_dir() + "/" + table_name + ".hs";
    with_older_place_copy(path, old_profiles_dir() + "/" + table_name + ".hs");
    return path;
}

std::string saved_games_dir(const std::string& profile_folder) { return profile_folder + "/saved_games"; }

const std::string& skin_file_path() { return cached_language_file(&LanguagePaths::skin_file, "skin_"); }

const std::string& default_scores_path() {
    return cached_language_file(&LanguagePaths::default_scores, "default_scores_");
}

void forget_game_paths() {
    publisher().clear();
    LanguagePaths& paths = language_paths();
    std::lock_guard lock(paths.mutex);
    paths.skin_file.clear();
    paths.default_scores.clear();
}

const std::string& items_xml_path() {
    static const std::string path = data_dir() + "/locations/items.xml";
    return path;
}

const std::string& skills_xml_path() {
    static const std::string path = data_dir() + "/locations/skills.xml";
    return path;
}

std::string location_xml_path(const std::string& location_name) {
    return data_dir() + "/locations/" + location_name + ".xml";
}

std::string location_quests_xml_path(const std::string& location_name) {
    return data_dir() + "/locations/" + location_name + "_quests.xml";
}

const std::string& play_list_path() {
    static const std::string path = "data/music/play_list.txt";
    return path;
}

} // namespace tarvo::verdel
