/*
 * Packs values into a byte vector at any bit offset and reads them back. The wider writers and
 * readers are built on WriteByte and ReadByte, which split a byte over two stored bytes when the
 * position is not a multiple of 8. Nothing in the stream marks types or widths, so reads must
 * repeat the order and sizes of the writes.
 */
#include "kavo/buffer.h"

#include "kavo/log_line.h"

namespace Kavo {

// New bytes must be zero, because the writers only OR set bits into them.
void Buffer::EnsureBytes(size_t count) {
    if (mData.size() < count)
        mData.resize(count, 0);
}

void Buffer::GrowDataSize() {
    if (mWriteBitPos > mDataBitSize)
        mDataBitSize = mWriteBitPos;
}

// Takes the low bits of `value` first; `bits` may be at most 32. Writing 5 in 3 bits at position 6
// puts 1 and 0 into bits 6 and 7 of the first byte and 1 into bit 0 of the next.
void Buffer::WriteNumBits(int value, int bits) {
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < bits; ++i) {
        const int byte = mWriteBitPos / 8;
        EnsureBytes(size_t(byte) + 1);
        if ((v >> i) & 1u)
            mData[size_t(byte)] |= uint8_t(1u << (mWriteBitPos % 8));
        ++mWriteBitPos;
    }
    GrowDataSize();
}

void Buffer::WriteByte(uint8_t value) {
    const size_t byte = size_t(mWriteBitPos / 8);
    const int shift = mWriteBitPos % 8;
    // An unaligned byte needs two stored bytes. At shift 3 the low five bits go into the first and
    // the upper three into the second.
    EnsureBytes(byte + (shift ? 2 : 1));
    mData[byte] |= uint8_t(value << shift);
    if (shift)
        mData[byte + 1] |= uint8_t(value >> (8 - shift));
    mWriteBitPos += 8;
    GrowDataSize();
}

void Buffer::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void Buffer::WriteShort(int16_t value) {
    WriteByte(uint8_t(value & 0xFF));
    WriteByte(uint8_t((uint16_t(value) >> 8) & 0xFF));
}

void Buffer::WriteLong(int32_t value) {
    for (int i = 0; i < 4; ++i)
        WriteByte(uint8_t((uint32_t(value) >> (8 * i)) & 0xFF));
}

void Buffer::WriteString(const std::string& text) {
    size_t length = text.size();
    if (length > size_t(kMaxStringLength)) {
        // The length field is a signed 16-bit value: a longer string would
        // desynchronise everything after it, so keep what fits.
        LogLine("Kavo::Buffer", "string of " + std::to_string(length) + " bytes cut to 32767");
        length = size_t(kMaxStringLength);
    }
    // The length goes first and no terminating zero is written, so zeros inside the text survive.
    WriteShort(int16_t(length));
    WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), int(length));
}

void Buffer::WriteBytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        WriteByte(bytes[i]);
}

// Stops early at the end of the data, leaving the remaining bits 0.
int Buffer::ReadNumBits(int bits, bool sign_extend) {
    uint32_t value = 0;
    bool last_bit = false;
    for (int i = 0; i < bits && mReadBitPos < mDataBitSize; ++i) {
        last_bit = (mData[size_t(mReadBitPos / 8)] >> (mReadBitPos % 8)) & 1u;
        if (last_bit)
            value |= 1u << i;
        ++mReadBitPos;
    }
    // The last bit read is the sign: 110 in 3 bits is 6 and becomes -2. The test for 32 avoids a
    // shift by the full width, which is undefined.
    if (sign_extend && last_bit && bits < 32)
        value |= ~0u << bits;
    return int(value);
}

uint8_t Buffer::ReadByte() {
    const size_t byte = size_t(mReadBitPos / 8);
    const int shift = mReadBitPos % 8;
    // If the last stored byte needed is missing, the result is 0 and the position stays where it
    // was.
    const size_t last_byte = byte + (shift ? 1 : 0);
    if (last_byte >= mData.size())
        return 0;
    uint8_t value = uint8_t(mData[byte] >> shift);
    if (shift)
        value |= uint8_t(mData[byte + 1] << (8 - shift));
    mReadBitPos += 8;
    return value;
}

bool Buffer::ReadBoolean() { return ReadByte() != 0; }

int16_t Buffer::ReadShort() {
    // Two statements fix the order of the reads, which a single expression would leave open.
    const uint16_t low = ReadByte();
    const uint16_t high = ReadByte();
    return int16_t(uint16_t(low | (high << 8)));
}

int32_t Buffer::ReadLong() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(ReadByte()) << (8 * i);
    return int32_t(value);
}

// A zero or negative length gives an empty string. Otherwise the result has the full stated
// length, with zeros for bytes the data no longer holds.
std::string Buffer::ReadString() {
    const int length = ReadShort();
    if (length <= 0)
        return {};
    std::string text(size_t(length), '\0');
    ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
    return text;
}

void Buffer::ReadBytes(uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i)
        bytes[i] = ReadByte();
}

void Buffer::Clear() {
    mData.clear();
    mDataBitSize = mReadBitPos = mWriteBitPos = 0;
}

// Neither position is moved, so a buffer that has been read needs SeekFront to read the new data
// from its start. A negative count is taken as 0.
void Buffer::SetData(const uint8_t* bytes, int count) {
    mData.assign(bytes, bytes + (count > 0 ? count : 0));
    mDataBitSize = int(mData.size()) * 8;
}

} // namespace Kavo
