/*
 * Serves reads from a block of memory that the reader does not own, so the block must outlive it.
 */
#include "kavo/sound/sound_reader.h"

#include <algorithm>
#include <cstring>

namespace Kavo {

size_t MemorySoundReader::Read(void* dest, size_t bytes) {
    // Without this test a position past the end would make mSize - mPosition wrap to a huge count.
    if (mPosition >= mSize)
        return 0;
    const size_t n = std::min<uint64_t>(bytes, mSize - mPosition);
    std::memcpy(dest, mData + mPosition, n);
    mPosition += n;
    return n;
}

bool MemorySoundReader::Seek(uint64_t position) {
    mPosition = position;
    return true;
}

} // namespace Kavo
