/*
 * Gives the decoders bounded reads and absolute seeks over a buffer or a pak file. Each source
 * keeps a position that stays within its size, so the subtractions in both Read methods cannot
 * wrap.
 */
#include "kavo/imagelib/image_source.h"

#include "kavo/resources/pak_interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ImageLib {

size_t MemorySource::Read(void* buffer, size_t count) {
    // With 10 bytes, position 8 and count 4, this gives 2.
    count = std::min(count, mSize - mPos);
    if (count > 0)
        std::memcpy(buffer, mData + mPos, count);
    mPos += count;
    return count;
}

bool MemorySource::Seek(uint64_t offset) {
    if (offset > mSize)
        return false;
    mPos = size_t(offset);
    return true;
}

std::unique_ptr<PakSource> PakSource::Open(const std::string& file_name) {
    PakFile* file = PakFOpen(file_name.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    PakFSeek(file, 0, SEEK_END);
    const int end = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    // An end of zero or less gives size 0, so reads then return nothing.
    return std::unique_ptr<PakSource>(new PakSource(file, end > 0 ? uint64_t(end) : 0));
}

PakSource::~PakSource() { PakFClose(mFile); }

size_t PakSource::Read(void* buffer, size_t count) {
    count = size_t(std::min<uint64_t>(count, mSize - mPos));
    const size_t got = count > 0 ? PakFRead(buffer, 1, count, mFile) : 0;
    mPos += got;
    return got;
}

bool PakSource::Seek(uint64_t offset) {
    // mSize came from an int, so an offset within it fits int32_t.
    if (offset > mSize || PakFSeek(mFile, int32_t(offset), SEEK_SET) != 0)
        return false;
    mPos = offset;
    return true;
}

} // namespace ImageLib
