#pragma once
// The two small files start-up reads from the data folder: the language
// ("/language_id.xml", "language/@lang") and the publisher folder
// ("/publisher.xml", "path/@folder"). Each reader keeps what it read for the
// rest of the run; a file that cannot be read leaves its cache empty, so the
// next call tries again.
#include <string>

namespace tarvo::verdel {

const std::string& read_language_id();
const std::string& read_publisher_folder();
// The publisher folder as the application's constructor reads it, with a
// cache of its own.
const std::string& read_publisher_folder_for_app();
// Lets the files be read again into every cache (a test's own data folder).
void forget_start_up_files();

// The key's value of the key-map file into `cache` unless the cache holds a
// value already (an absent key gives the empty text); the cache either way.
const std::string& read_start_up_value(std::string& cache, const std::string& file_name, const std::string& key);

} // namespace tarvo::verdel
