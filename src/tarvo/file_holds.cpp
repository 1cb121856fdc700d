/*
 * Compares a file with bytes in memory chunk by chunk, stopping at the first difference.
 */
#include "tarvo/file_holds.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/file_system.h"

namespace tarvo {

bool file_holds(const std::string& file_name, std::string_view bytes) {
    const platform::FileHandle file = platform::create_file(file_name, platform::file_read,
                                                            platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return false;
    // A different length settles the answer without reading any content. With equal lengths, 20000
    // bytes are compared as 16384 and then 3616, and a short or failed read counts as a
    // difference.
    bool same = platform::file_size(file) == int64_t(bytes.size());
    std::array<char, 16384> chunk;
    for (size_t at = 0; same && at < bytes.size();) {
        const size_t count = std::min(chunk.size(), bytes.size() - at);
        same = platform::read_file(file, chunk.data(), count) == int64_t(count) &&
               std::memcmp(chunk.data(), bytes.data() + at, count) == 0;
        at += count;
    }
    platform::close_file(file);
    return same;
}

} // namespace tarvo
