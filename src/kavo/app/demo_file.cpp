/*
 * Turns the bytes of a demo file into a DemoFile and back. Parse reads the fields in the order in
 * which Format writes them, checks the bytes left before it reads on, and fills its output as it
 * goes, so a failed call can leave that partly set. The marker block carries its own size, so the
 * reader can find the field after it without relying on the markers. Whatever follows the length
 * field is the stream.
 */
#include "kavo/app/demo_file.h"

#include <algorithm>

#include "kavo/buffer.h"

namespace Kavo {
namespace {

constexpr const char* kInvalid = "Invalid demo file.";

// The header's fields are whole bytes: a bit buffer reads and writes them little-endian.
bool Has(const Buffer& in, size_t bytes) { return uint64_t(in.GetBitsLeft()) >= uint64_t(bytes) * 8; }

size_t BytesLeft(const Buffer& in) { return size_t(in.GetBitsLeft() / 8); }

// A count of zero or less succeeds with no markers. A block that ends before the promised count
// fails, and the markers read up to then stay in the list.
bool ReadMarkers(const uint8_t* block, size_t size, std::vector<DemoMarker>& markers) {
    Buffer buffer;
    buffer.SetData(block, int(size));
    const int32_t count = buffer.ReadLong();
    int32_t read = 0;
    while (read < count && !buffer.AtEnd()) {
        const int length = buffer.ReadShort();
        // A name longer than the block ends it.
        if (length > 0 && int64_t(length) * 8 > buffer.GetBitsLeft())
            break;
        DemoMarker marker;
        // A negative length is taken as an empty name.
        marker.mName.resize(size_t(std::max(length, 0)));
        buffer.ReadBytes(reinterpret_cast<uint8_t*>(marker.mName.data()), int(marker.mName.size()));
        marker.mUpdate = buffer.ReadLong();
        markers.push_back(std::move(marker));
        ++read;
    }
    return read >= count;
}

} // namespace

bool DemoFile::Parse(const uint8_t* data, size_t size, const std::string& productVersion, DemoFile& out,
                     bool& seedRead, std::string& error) {
    seedRead = false;
    // Set up front, so that each early return reports it unless a more exact text replaces it.
    error = kInvalid;
    if (size > kMaxFileSize)
        return false;
    Buffer in;
    in.SetData(data, int(size));
    if (!Has(in, 12) || uint32_t(in.ReadLong()) != kMagic)
        return false;
    out.mVersion = uint32_t(in.ReadLong());
    out.mSeed = uint32_t(in.ReadLong());
    seedRead = true;
    const size_t textLength = Has(in, 2) ? std::min<size_t>(uint16_t(in.ReadShort()), kMaxVersionText) : 0;
    out.mVersionText.resize(std::min(textLength, BytesLeft(in)));
    in.ReadBytes(reinterpret_cast<uint8_t*>(out.mVersionText.data()), int(out.mVersionText.size()));
    if (out.mVersionText != productVersion) {
        error = "This demo file appears to be for '" + out.mVersionText + "'";
        return false;
    }
    out.mMarkers.clear();
    if (out.mVersion >= 2) {
        if (!Has(in, 4))
            return false;
        const uint32_t blockSize = uint32_t(in.ReadLong());
        // Equality fails too, because the length field and the stream must still follow the block.
        if (blockSize >= BytesLeft(in))
            return false;
        const size_t blockStart = size_t(in.GetReadBitPos() / 8);
        if (!ReadMarkers(data + blockStart, blockSize, out.mMarkers))
            return false;
        // Goes to the block's stated end, not to where the marker reading stopped, so spare bytes
        // in the block are skipped.
        in.SetReadBitPos(int((blockStart + blockSize) * 8));
    }
    if (!Has(in, 4))
        return false;
    out.mLength = in.ReadLong();
    if (BytesLeft(in) == 0)
        return false;
    const size_t streamStart = size_t(in.GetReadBitPos() / 8);
    out.mStream.assign(data + streamStart, data + size);
    error.clear();
    return true;
}

std::vector<uint8_t> DemoFile::Format() const {
    Buffer out;
    out.WriteLong(int32_t(kMagic));
    out.WriteLong(int32_t(kVersion));
    out.WriteLong(int32_t(mSeed));
    // Longer texts are cut: the reader reads no more than this, and the rest would be taken for
    // the marker block.
    const size_t textLength = std::min(mVersionText.size(), kMaxVersionText);
    out.WriteShort(int16_t(textLength));
    out.WriteBytes(reinterpret_cast<const uint8_t*>(mVersionText.data()), int(textLength));
    // The block is built apart because its size is written before it. With a five-character
    // version text and no markers, the size stands at byte 19, the 4-byte block at 23, the length
    // at 27 and the stream at 31.
    Buffer block;
    block.WriteLong(int32_t(mMarkers.size()));
    for (const DemoMarker& marker : mMarkers) {
        block.WriteString(marker.mName);
        block.WriteLong(marker.mUpdate);
    }
    out.WriteLong(block.GetDataLen());
    out.WriteBytes(block.GetDataPtr(), block.GetDataLen());
    out.WriteLong(mLength);
    out.WriteBytes(mStream.data(), int(mStream.size()));
    return std::vector<uint8_t>(out.GetDataPtr(), out.GetDataPtr() + out.GetDataLen());
}

} // namespace Kavo
