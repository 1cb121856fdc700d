#pragma once
// A wildcard listing of a folder on disk ("*" and "?"). Mode bit 0 accepts
// directories ("." and ".." included), bit 1 files.
#include "platform/file_system.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvo {

namespace detail {
struct DirectorySearch {
    std::vector<platform::FindData> matches;
    size_t next = 0;
};
} // namespace detail

class DirectoryEntry {
public:
    DirectoryEntry() = default;

    // Moves to the next accepted match; the entry becomes invalid at the end.
    void advance();

    bool valid() const { return valid_; }
    const std::string& name() const { return data_.name; }
    bool is_directory() const { return (data_.attributes & platform::attribute_directory) != 0; }
    const platform::FindData& find_data() const { return data_; }
    // The pattern's directory part (without a trailing separator).
    const std::string& directory() const { return directory_; }
    // The directory part, a separator and the name.
    std::string path() const;

private:
    friend class DirectoryIterator;
    bool accepted_() const;

    std::shared_ptr<detail::DirectorySearch> search_;
    std::string directory_;
    int mode_ = 0;
    platform::FindData data_;
    bool valid_ = false;
};

class DirectoryIterator {
public:
    static constexpr int directories = 1;
    static constexpr int files = 2;

    DirectoryIterator(const std::string& pattern, int mode);

    // The first accepted match, or an invalid entry.
    DirectoryEntry current() const;
    static DirectoryEntry end_position() { return {}; }
    // Entries differ by their valid flags only.
    static bool differs(const DirectoryEntry& a, const DirectoryEntry& b) { return a.valid() != b.valid(); }

private:
    std::string pattern_;
    int mode_;
    std::shared_ptr<detail::DirectorySearch> search_; // null when the search did not start
};

} // namespace tarvo
