#pragma once
// The archives beside the program that hold the game's data. Without them
// whole, or without a file the game cannot run without (what every farm of
// the campaign reads, the skins, the strings, the properties, the player's
// folder name, the resource list and the fonts it names), or with one of those
// documents damaged, the game cannot start: the player is told which file is
// at fault, under the game's title, and the program ends with a failure.
#include <string>
#include <vector>

namespace tarvo::verdel {

// The game's title where no data can give it.
inline constexpr const char* game_title = "Verdel";

// The data files every farm of the campaign reads ("xml/locations/location_1.xml", ...).
const std::vector<std::string>& campaign_data_files();

// What the data set in `folder` (a narrow name with its separator, or empty
// for the working folder) lacks, judged from the archives' tables, read once.
class DataSetCheck {
public:
    explicit DataSetCheck(const std::string& folder);

    // The first of "main.pak" and "xml.pak" that is missing or damaged; empty when both are whole.
    const std::string& damaged_archive() const { return damaged_archive_; }
    // The first file the game cannot run without that neither the whole archives nor the folder
    // itself hold: a campaign data file, the language file, the resource list, the common skin, the
    // publisher file naming the player's folder, the common properties, the language's skin,
    // strings and properties, a font the resource list names or a picture of its layers; empty
    // when none is missing.
    const std::string& missing_file() const { return missing_file_; }
    // The first of those XML documents (and the resource list's language variant, where there is
    // one) that is not one whole document, with nothing missing; empty when all are whole.
    const std::string& damaged_file() const { return damaged_file_; }
    bool complete() const { return damaged_archive_.empty() && missing_file_.empty() && damaged_file_.empty(); }
    // The player's box for what is at fault (logged as well).
    void show() const;

private:
    std::string folder_;
    std::string damaged_archive_;
    std::string missing_file_;
    std::string damaged_file_;
};

} // namespace tarvo::verdel
