#pragma once
// Where the game's data and per-user files live. Data files sit under the
// data folder "xml" (pak-aware); per-user files under the application-data
// folder, with profiles inside the publisher folder. Profiles once lived
// directly in the per-user folder: the per-user file functions copy a file
// from that older place when only the older copy exists.
//
// Functions marked cached work their result out at their first call and keep
// it for the run, so they must first be called after start-up has set the
// publisher folder and the skin language.
#include <string>

namespace tarvo::verdel {

void set_publisher_folder(const char* folder);
const std::string& publisher_folder();

const std::string& data_dir();                              // cached: "xml"
// Worked out at each call: the per-user folder may change (tests give each their own).
// Forward slashes throughout.
std::string profiles_dir();
std::string old_profiles_dir();
std::string high_score_path(const std::string& table_name); // older-place copy
std::string saved_games_dir(const std::string& profile_folder);
const std::string& skin_file_path();      // cached
const std::string& default_scores_path(); // cached
const std::string& items_xml_path();      // cached
const std::string& skills_xml_path();     // cached
std::string location_xml_path(const std::string& location_name);
std::string location_quests_xml_path(const std::string& location_name);
const std::string& play_list_path();
// Lets the cached paths be worked out again and clears the publisher folder (a test's own language).
void forget_game_paths();

// The uncached forms that the cached ones keep.
std::string make_profiles_dir(const std::string& app_data_path, const std::string& publisher);
std::string make_old_profiles_dir(const std::string& app_data_path);

// When only the older copy exists, copies it to `new_path` (folders made, an
// existing target never overwritten, failure not reported); returns
// `new_path` either way.
const std::string& with_older_place_copy(const std::string& new_path, const std::string& old_path);

} // namespace tarvo::verdel
