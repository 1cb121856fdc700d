#include "kavo/app/demo_file.h"

#include <algorithm>

#include "kavo/buffer.h"

namespace Kavo {
namespace {

constexpr const char* kInvalid = "Invalid demo file.";

// Little-endian fields of the header, read while they last.
class HeaderReader {
public:
    HeaderReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool U32(uint32_t& value) {
        if (Left() < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(mData[mPos + size_t(i)]) << (8 * i);
        mPos += 4;
        return true;
    }
    bool U16(uint16_t& value) {
        if (Left() < 2)
            return false;
        value = uint16_t(mData[mPos] | (mData[mPos + 1] << 8));
        mPos += 2;
        return true;
    }
    // Up to `count` bytes.
    const uint8_t* Take(size_t count, size_t& taken) {
        taken = std::min(count, Left());
        const uint8_t* start = mData + mPos;
        mPos += taken;
        return start;
    }
    size_t Left() const { return mSize - mPos; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t((value >> (8 * i)) & 0xFF));
}

bool ReadMarkers(const uint8_t* block, size_t size, std::vector<DemoMarker>& markers) {
    Buffer buffer;
    buffer.SetData(block, int(size));
    const int32_t count = buffer.ReadLong();
    int32_t read = 0;
    while (read < count && !buffer.AtEnd()) {
        const int length = buffer.ReadShort();
        // A name longer than the block ends it.
        if (length > 0 && int64_t(length) * 8 > buffer.GetDataBitSize() - buffer.GetReadBitPos())
            break;
        DemoMarker marker;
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
    HeaderReader reader(data, size);
    uint32_t magic = 0;
    if (!reader.U32(magic) || magic != kMagic || !reader.U32(out.mVersion) || !reader.U32(out.mSeed)) {
        error = kInvalid;
        return false;
    }
    seedRead = true;
    uint16_t textLength = 0;
    reader.U16(textLength);
    size_t taken = 0;
    const uint8_t* text = reader.Take(std::min<size_t>(textLength, kMaxVersionText), taken);
    out.mVersionText.assign(reinterpret_cast<const char*>(text), taken);
    if (out.mVersionText != productVersion) {
        error = "This demo file appears to be for '" + out.mVersionText + "'";
        return false;
    }
    out.mMarkers.clear();
    if (out.mVersion >= 2) {
        uint32_t blockSize = 0;
        if (!reader.U32(blockSize) || blockSize >= reader.Left()) {
            error = kInvalid;
            return false;
        }
        const uint8_t* block = reader.Take(blockSize, taken);
        if (!ReadMarkers(block, taken, out.mMarkers)) {
            error = kInvalid;
            return false;
        }
    }
    uint32_t length = 0;
    if (!reader.U32(length) || reader.Left() == 0) {
        error = kInvalid;
        return false;
    }
    out.mLength = int32_t(length);
    const uint8_t* stream = reader.Take(reader.Left(), taken);
    out.mStream.assign(stream, stream + taken);
    return true;
}

std::vector<uint8_t> DemoFile::Format() const {
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU32(out, kVersion);
    PutU32(out, mSeed);
    // Longer texts are cut: the reader reads no more than this, and the rest would be taken for
    // the marker block.
    const size_t textLength = std::min(mVersionText.size(), kMaxVersionText);
    out.push_back(uint8_t(textLength & 0xFF));
    out.push_back(uint8_t(textLength >> 8));
    out.insert(out.end(), mVersionText.begin(), mVersionText.begin() + std::ptrdiff_t(textLength));
    Buffer block;
    block.WriteLong(int32_t(mMarkers.size()));
    for (const DemoMarker& marker : mMarkers) {
        block.WriteString(marker.mName);
        block.WriteLong(marker.mUpdate);
    }
    PutU32(out, uint32_t(block.GetDataLen()));
    if (block.GetDataLen() > 0)
        out.insert(out.end(), block.GetDataPtr(), block.GetDataPtr() + block.GetDataLen());
    PutU32(out, uint32_t(mLength));
    out.insert(out.end(), mStream.begin(), mStream.end());
    return out;
}

} // namespace Kavo
