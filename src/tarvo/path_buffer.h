#pragma once
// Text ranges and buffers for building paths. Paths are narrow strings in the
// "ANSI" code page. The buffer grows as needed: a long path is never cut.
#include <string>
#include <string_view>

namespace tarvo {

// Characters that belong to somebody else: a path, a name, an extension.
class CharRange {
public:
    CharRange() = default;
    CharRange(const char* first, size_t length) : first_(first), end_(first + length) {}
    CharRange(const char* first, const char* end) : first_(first), end_(end) {}
    // Empty for a null pointer.
    static CharRange from_c_string(const char* text);

    const char* first() const { return first_; }
    const char* end() const { return end_; }
    int length() const { return int(end_ - first_); }
    bool empty() const { return first_ == end_; }
    std::string_view view() const { return {first_, size_t(end_ - first_)}; }
    // The position of the last of `set` at or before `pos` (-1 for the end), or -1.
    int find_last_of(const char* set, int pos = -1) const;

private:
    const char* first_ = nullptr;
    const char* end_ = nullptr;
};

class PathBuffer {
public:
    bool empty() const { return text_.empty(); }
    int length() const { return int(text_.size()); }
    // The text, zero-terminated.
    const char* terminate() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

    void assign(const char* text) { text_ = text ? text : ""; }
    void assign_chars(const char* first, const char* end) { text_.assign(first, end); }
    void copy_from(const PathBuffer& other) { text_ = other.text_; }
    void append(const char* first, const char* end) { text_.append(first, end); }
    void append(std::string_view text) { text_.append(text); }
    void append_buffer(const PathBuffer& other) { text_.append(other.text_); }
    // The position of the last of `set` at or before `pos` (-1 for the end), or -1.
    int find_last_of(const char* set, int pos = -1) const;
    void erase_from(int pos) { text_.erase(size_t(pos)); }

private:
    std::string text_;
};

} // namespace tarvo
