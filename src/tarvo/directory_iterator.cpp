/*
 * Lists the matches of a wildcard pattern, filtered by kind. The constructor collects the matches
 * once, and each entry then walks its own copy of that list.
 */
#include "tarvo/directory_iterator.h"

namespace tarvo {

DirectoryIterator::DirectoryIterator(const std::string& pattern, int mode) : pattern_(pattern), mode_(mode) {
    auto search = std::make_shared<detail::DirectorySearch>();
    if (platform::find_files(pattern, search->matches))
        search_ = std::move(search);
}

DirectoryEntry DirectoryIterator::current() const {
    DirectoryEntry entry;
    if (!search_)
        return entry;
    const size_t cut = pattern_.find_last_of("\\/");
    entry.directory_ = cut == std::string::npos ? std::string() : pattern_.substr(0, cut);
    entry.mode_ = mode_;
    // A fresh copy starts every entry at the first match, though copies of one entry share their
    // position.
    entry.search_ = std::make_shared<detail::DirectorySearch>(*search_);
    entry.advance();
    return entry;
}

bool DirectoryEntry::accepted_() const {
    return is_directory() ? (mode_ & DirectoryIterator::directories) != 0 : (mode_ & DirectoryIterator::files) != 0;
}

void DirectoryEntry::advance() {
    // At the end data_ keeps the last match examined, so valid() must be checked before the name
    // is used.
    valid_ = false;
    if (!search_)
        return;
    while (search_->next < search_->matches.size()) {
        data_ = search_->matches[search_->next++];
        if (accepted_()) {
            valid_ = true;
            return;
        }
    }
}

std::string DirectoryEntry::path() const { return directory_.empty() ? data_.name : directory_ + "\\" + data_.name; }

} // namespace tarvo
