/*
 * Finds the last character of a set in a path's text for both CharRange and PathBuffer, which
 * share one search and its -1 for nothing found.
 */
#include "tarvo/path_buffer.h"

#include <cstring>

namespace tarvo {
namespace {

int last_of(std::string_view text, const char* set, int pos) {
    // Without this return, size() - 1 below would wrap around.
    if (text.empty())
        return -1;
    const size_t from = pos < 0 || size_t(pos) >= text.size() ? text.size() - 1 : size_t(pos);
    const size_t found = text.find_last_of(set, from);
    return found == std::string_view::npos ? -1 : int(found);
}

} // namespace

CharRange CharRange::from_c_string(const char* text) { return text ? CharRange(text, std::strlen(text)) : CharRange(); }

int CharRange::find_last_of(const char* set, int pos) const { return last_of(view(), set, pos); }

int PathBuffer::find_last_of(const char* set, int pos) const { return last_of(text_, set, pos); }

} // namespace tarvo
