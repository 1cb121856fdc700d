#pragma once
// The text keys the program's code asks the strings for, read from its
// sources (comments left out): every whole key spelled in a string literal
// ("root/.../@name"), every tutorial hint shown by a name the code spells
// (queue_hint, make_tutorial_balloon, show_balloon, directly or through a
// constant or a loop over names of the same file), and every key prefix the
// code completes with a name at run time: a family whose names the data set
// gives. The check then holds all of them to the strings.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TextKeyScan {
    std::map<std::string, std::string> keys;     // whole key -> a file asking for it
    std::map<std::string, std::string> hints;    // tutorial hint -> a file showing it
    std::map<std::string, std::string> families; // key prefix -> a file completing it
};

// Adds what one source file's text asks for.
void scan_text_keys(const std::string& source, const std::string& file_name, TextKeyScan& scan);
// Every .cpp and .h file below the folders.
TextKeyScan scan_text_keys(const std::vector<std::filesystem::path>& folders);

// The tutorial hints' text keys are "root/tutorial/@" + hint.
inline const std::string tutorial_text_prefix = "root/tutorial/@";

// One fault per key the strings lack: each whole key, each hint, and each name that
// `family_names` gives a family; a family it has no entry for is a fault of its own.
std::vector<std::string> missing_text_keys(const TextKeyScan& scan,
                                           const std::function<bool(const std::string&)>& has_text,
                                           const std::map<std::string, std::vector<std::string>>& family_names);
