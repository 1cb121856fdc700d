#pragma once
// Stand-in for the current user's registry hive: one text file of sections ("[SOFTWARE\Company\Product]")
// holding typed values with their exact bytes. Key and value names compare without letter case
// (ASCII and Cyrillic, Windows-1251). The file is parsed once (settling a temporary file an
// interrupted write left) and again only when it changed on disk; every change is written through
// replace_host_file_contents (file_replace.h), unless the file is held, and only when its text
// changes. Lines that cannot be read are dropped and reported, the rest is kept and written anew
// at once, the damaged file kept aside (keep_aside.h) for the player to recover by hand by the
// write that replaces it: where that write fails, the file stays in place as it was, and the next
// change of the settings tries again. A file the disk fails to
// read (twice) is reported and left as it is: the store starts empty and nothing is written over
// the file in this process. A folder in its place is kept aside, reported, and the store starts
// empty.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegistryStore {
public:
    struct Value {
        std::string name;
        uint32_t type = 0;
        std::string data;
    };
    struct Key {
        std::string name;
        std::vector<Value> values;
    };

    // Complaints (dropped lines, failed writes) go to `reporter`, or to stderr without one.
    using Reporter = std::function<void(const std::string&)>;
    explicit RegistryStore(std::string host_file, Reporter reporter = {})
        : path_(std::move(host_file)), reporter_(std::move(reporter)) {}

    // The store of an application: $XDG_CONFIG_HOME (default .config in the home folder, or in the
    // run's own: home_folder.h), then the folder (a narrow name, back-slashes allowed), then
    // "registry.reg"; empty when no folder can be had.
    static std::string user_store_path(std::string_view folder);

    const std::string& path() const { return path_; }
    // False when the key or the value does not exist.
    bool read(std::string_view key, std::string_view name, uint32_t& type, std::string& data) const;
    // Creates the key as needed; false when the store could not be written. A value the store already
    // holds with that type and those bytes leaves the file as it is.
    bool write(std::string_view key, std::string_view name, uint32_t type, const void* data, size_t length);
    // False when the value did not exist or the store could not be written.
    bool erase(std::string_view key, std::string_view name);

    // While the file is held (holds nest, and count for every store of that file in the process), it
    // is read once and writes and erasures change only that copy, which reads see; the last release()
    // writes it in one replacing write when anything changed. Values set one after another then cost
    // one flush and one rename instead of one each. False when that write failed (reported).
    void hold() const;
    bool release() const;
    // Ends the hold with what changed left in the store's copy, which reads see: it reaches the file
    // with the next write that changes the file, and a value set back before then costs no write.
    void release_to_copy() const;

    // The whole store as the file holds it: every line that reads (empty for a missing file).
    std::vector<Key> load() const;
    // The disk failed the file's reads: it is left as it is, and every write fails, for the rest of the
    // process.
    bool left_alone() const;
    // The host path the damaged file was kept as in this process, or empty.
    std::string kept_aside() const;
    // Why the damaged file, still in place, could not be written anew ("rename: No space left on
    // device"); empty when it was, or the file is not damaged.
    std::string rewrite_failure() const;
    bool save(const std::vector<Key>& keys) const;

    // The file's text for the keys, and its parse: the keys and values of every line that reads;
    // false when anything was dropped (a missing header line, a line that is no key or value, the
    // values of a key line that is not readable; a key line missing one bracket is kept, and
    // reported), each such line (escaped) added to `dropped`.
    static std::string format(const std::vector<Key>& keys);
    static bool parse(std::string_view text, std::vector<Key>& keys, std::vector<std::string>* dropped = nullptr);

private:
    void report(const std::string& complaint) const;
    // These run with the process's store lock taken.
    // The file's keys as last parsed, parsed again when the file changed since.
    std::vector<Key>& file_keys_() const;
    // The held keys while the file is held, else the file's.
    std::vector<Key>& current_keys_() const;
    // `left_alone` turns true when the disk failed the reads.
    // `damaged` turns true when lines were dropped.
    std::vector<Key> read_file_(bool report_damage, bool& left_alone, std::string& text, bool& damaged) const;
    bool write_file_(const std::vector<Key>& keys) const;

    std::string path_;
    Reporter reporter_;
};

} // namespace platform
