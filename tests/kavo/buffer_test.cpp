/*
 * Pins down how Buffer packs values into bits and reads them back. Writes append at one cursor and
 * reads advance another over the same data, both counted in bits, so a test can write and then
 * read at once. Expected byte vectors fix the stored layout, while round trips check values that
 * begin in the middle of a byte. The later cases cover reads that run out of data, clearing and
 * strings too long for their length field.
 */
#include "kavo/buffer.h"

#include <gtest/gtest.h>

#include <vector>

using Kavo::Buffer;

namespace {
// GetDataPtr is null for a buffer without data, so that case becomes an empty vector.
std::vector<uint8_t> Bytes(const Buffer& b) {
    const uint8_t* p = b.GetDataPtr();
    return p ? std::vector<uint8_t>(p, p + b.GetDataLen()) : std::vector<uint8_t>{};
}
} // namespace

TEST(Buffer, BitFieldsPackLowBitFirst) {
    Buffer b;
    b.WriteNumBits(5, 3);
    // 5 is 101 and takes bits 0 to 2. The single 1 lands in bit 3, which gives 1101 or 0x0D.
    b.WriteNumBits(1, 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x0D}));
    EXPECT_EQ(b.GetDataBitSize(), 4);
    EXPECT_EQ(b.GetDataLen(), 1);
}

TEST(Buffer, ByteAcrossBoundary) {
    Buffer b;
    b.WriteNumBits(0b101, 3);
    // Three bits are taken already, so the low five bits of 0xFF complete the first byte (0xF8 |
    // 0x05 = 0xFD) and the other three begin the second (0x07).
    b.WriteByte(0xFF);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.GetDataBitSize(), 11);
    EXPECT_EQ(b.ReadNumBits(3, false), 5);
    EXPECT_EQ(b.ReadByte(), 0xFF);
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, IntegersAndStringsLowByteFirst) {
    Buffer b;
    b.WriteLong(0x12345678);
    b.WriteShort(-2);
    b.WriteBoolean(true);
    b.WriteString("abc");
    // A string is stored as a 16-bit length, low byte first, and then its characters without a
    // terminator.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0x01, 0x03, 0x00, 'a', 'b', 'c'}));
    EXPECT_EQ(b.ReadLong(), 0x12345678);
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadString(), "abc");
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, MixedStreamRoundTripsOffBoundary) {
    Buffer b;
    // This one bit pushes every later value off the byte boundary.
    b.WriteNumBits(1, 1);
    b.WriteLong(-123456789);
    b.WriteNumBits(0x3FF, 10);
    b.WriteString("hello");
    const uint8_t raw[] = {9, 8, 7};
    b.WriteBytes(raw, 3);
    b.SeekFront();
    EXPECT_EQ(b.ReadNumBits(1, false), 1);
    EXPECT_EQ(b.ReadLong(), -123456789);
    EXPECT_EQ(b.ReadNumBits(10, false), 0x3FF);
    EXPECT_EQ(b.ReadString(), "hello");
    uint8_t got[3] = {};
    b.ReadBytes(got, 3);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(raw, raw + 3));
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, SignExtensionAndShortReads) {
    Buffer b;
    b.WriteNumBits(0b1001, 4);
    // Bit 3 is the top bit of the field and is set, so the upper 28 bits fill with ones: 1001
    // reads as -7.
    EXPECT_EQ(uint32_t(b.ReadNumBits(4, true)), 0xFFFFFFF9u);
    b.SeekFront();
    EXPECT_EQ(b.ReadNumBits(4, false), 9);
    b.SeekFront();
    EXPECT_EQ(b.ReadNumBits(8, false), 9); // stops at the data size; missing bits are 0
    EXPECT_EQ(b.GetReadBitPos(), 4);
}

TEST(Buffer, ReadsPastTheEnd) {
    Buffer empty;
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_EQ(empty.GetReadBitPos(), 0);
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.GetDataPtr(), nullptr);

    Buffer b;
    const uint8_t three[] = {0x11, 0x22, 0x33};
    b.SetData(three, 3);
    EXPECT_EQ(b.GetDataBitSize(), 24);
    // Only 24 of the 32 bits exist, so the top byte reads as 0.
    EXPECT_EQ(b.ReadLong(), 0x00332211);

    Buffer negative;
    // The length 0xFFFF reads as -1. That gives an empty string and consumes just the 16 length
    // bits, leaving 'x' unread.
    const uint8_t bad_length[] = {0xFF, 0xFF, 'x'};
    negative.SetData(bad_length, 3);
    EXPECT_EQ(negative.ReadString(), "");
    EXPECT_EQ(negative.GetReadBitPos(), 16);
}

TEST(Buffer, ClearResetsEverything) {
    Buffer b;
    b.WriteLong(1);
    b.ReadByte();
    b.Clear();
    EXPECT_EQ(b.GetDataBitSize(), 0);
    EXPECT_EQ(b.GetReadBitPos(), 0);
    EXPECT_EQ(b.GetWriteBitPos(), 0);
    EXPECT_EQ(b.GetDataPtr(), nullptr);
}

TEST(Buffer, OverlongStringIsCutSoTheStreamStaysInStep) {
    Buffer b;
    const std::string big(40000, 'z');
    b.WriteString(big);
    b.WriteLong(0x0BADF00D);
    // 32767 is the largest signed 16-bit length. The characters are cut to the same count, or
    // ReadLong below would start among left-over z bytes.
    EXPECT_EQ(b.GetDataLen(), 2 + 32767 + 4);
    EXPECT_EQ(b.ReadString(), big.substr(0, 32767));
    EXPECT_EQ(b.ReadLong(), 0x0BADF00D);
}
