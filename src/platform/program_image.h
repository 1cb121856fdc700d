#pragma once
// The read-only parts of the loaded program and its libraries, for scans of their constant data.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Calls `visit` with each read-only segment (readable, not writable) of every loaded object, the
// program first, until it returns true. Nothing is written.
void for_each_read_only_segment(const std::function<bool(const uint8_t* start, size_t length)>& visit);

} // namespace platform
