#pragma once
// A stream buffer's put and get areas, which the standard keeps for the buffer's own class: a scalar
// copied into room the buffer already has costs no call and leaves the buffer exactly as sputc or
// sbumpc would, a byte at a time. Pointers to those members, formed through a class derived from
// the buffer, reach them on any buffer.
#include <cstddef>
#include <cstring>
#include <streambuf>

#include "tarvo/unchecked_dynamic_type.h"

namespace tarvo::io {

class BufferAreas : private std::streambuf {
public:
    // Copies `count` bytes (at most a few) into the put area when it has room for them all; false,
    // with nothing written, when not.
    TARVO_UNCHECKED_DYNAMIC_TYPE static bool put(std::streambuf& buffer, const char* bytes, size_t count) {
        char* const at = (buffer.*&BufferAreas::pptr)();
        if (size_t((buffer.*&BufferAreas::epptr)() - at) < count)
            return false;
        std::memcpy(at, bytes, count);
        (buffer.*&BufferAreas::pbump)(int(count));
        return true;
    }
    // Copies `count` bytes (at most a few) out of the get area when it holds them all; false, with
    // nothing read, when not.
    TARVO_UNCHECKED_DYNAMIC_TYPE static bool get(std::streambuf& buffer, char* bytes, size_t count) {
        const char* const at = (buffer.*&BufferAreas::gptr)();
        if (size_t((buffer.*&BufferAreas::egptr)() - at) < count)
            return false;
        std::memcpy(bytes, at, count);
        (buffer.*&BufferAreas::gbump)(int(count));
        return true;
    }
};

} // namespace tarvo::io
