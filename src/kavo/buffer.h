#pragma once
// A growable byte buffer written and read as a stream of bits: bit i of the
// stream is bit (i mod 8), least significant first, of byte i / 8; multi-byte
// integers are stored low byte first. Writes append at the write position,
// reads start at an independent read position; reads past the end give 0 bits.
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo {

class Buffer {
public:
    // Strings carry a 16-bit signed length; longer ones are cut to this.
    static constexpr int kMaxStringLength = 32767;

    Buffer() = default;
    virtual ~Buffer() = default;

    void WriteNumBits(int value, int bits);
    void WriteByte(uint8_t value);
    void WriteBoolean(bool value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    void WriteString(const std::string& text);
    void WriteBytes(const uint8_t* bytes, int count);

    int ReadNumBits(int bits, bool sign_extend);
    uint8_t ReadByte();
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    std::string ReadString();
    void ReadBytes(uint8_t* bytes, int count);

    void Clear();
    void SeekFront() { mReadBitPos = 0; }
    // Ends reading: every later read gives 0 bits.
    void SeekEnd() { mReadBitPos = mDataBitSize; }
    int GetBitsLeft() const { return mDataBitSize > mReadBitPos ? mDataBitSize - mReadBitPos : 0; }
    void SetData(const uint8_t* bytes, int count);
    const uint8_t* GetDataPtr() const { return mData.empty() ? nullptr : mData.data(); }
    int GetDataLen() const { return (mDataBitSize + 7) / 8; }
    bool AtEnd() const { return mReadBitPos >= mDataBitSize; }

    int GetDataBitSize() const { return mDataBitSize; }
    int GetReadBitPos() const { return mReadBitPos; }
    int GetWriteBitPos() const { return mWriteBitPos; }

private:
    void EnsureBytes(size_t count);
    void GrowDataSize();

    std::vector<uint8_t> mData;
    int mDataBitSize = 0;
    int mReadBitPos = 0;
    int mWriteBitPos = 0;
};

} // namespace Kavo
