// The first image of a GIF file, with its transparency index; later frames,
// delays and disposal are not read. A file whose data ends early or turns
// corrupt after the image descriptor still gives the rows decoded so far
// (the rest stays transparent black).
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ImageLib {

namespace {

constexpr int kMaxCodes = 4096;

// The colour table: 256 entries, those the file does not give are 0.
using ColourTable = std::array<uint32_t, 256>;

bool ReadByte(ImageSource& source, uint8_t& byte) { return source.Read(&byte, 1) == 1; }

bool ReadColourTable(ImageSource& source, int packed, ColourTable& table) {
    const int entries = 2 << (packed & 7);
    uint8_t rgb[256 * 3];
    if (!source.ReadExact(rgb, size_t(entries) * 3))
        return false;
    for (int i = 0; i < entries; ++i)
        table[i] = 0xFF000000u | rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    return true;
}

// One sub-block: a length byte, then that many bytes; 0 when the list ends
// or the data does.
int ReadGIFSubBlock(ImageSource& source, uint8_t* buffer) {
    uint8_t length;
    if (!ReadByte(source, length) || length == 0)
        return 0;
    return int(source.Read(buffer, length));
}

// The LZW decoder over the image's sub-blocks.
class LzwReader {
public:
    LzwReader(ImageSource& source, int min_code_size) : mSource(source), mMinCodeSize(min_code_size) {
        mClear = 1 << min_code_size;
        mEnd = mClear + 1;
        ResetTable();
        for (int i = 0; i < mClear; ++i) {
            mPrefix[i] = 0;
            mSuffix[i] = uint8_t(i);
        }
    }

    // The next colour index; false when decoding ends.
    bool Next(uint8_t& index) {
        while (mStackSize == 0)
            if (!DecodeCode())
                return false;
        index = mStack[--mStackSize];
        return true;
    }

private:
    void ResetTable() {
        mWidth = mMinCodeSize + 1;
        mMask = (1 << mWidth) - 1;
        mNextFree = mClear + 2;
        mPrevious = -1;
    }

    bool Push(uint8_t byte) {
        if (mStackSize >= int(mStack.size()))
            return false;
        mStack[mStackSize++] = byte;
        return true;
    }

    bool DecodeCode() {
        while (mBitCount < mWidth) {
            if (mBlockPos == mBlockSize) {
                mBlockSize = ReadGIFSubBlock(mSource, mBlock.data());
                mBlockPos = 0;
                if (mBlockSize == 0)
                    return false;
            }
            mBits |= uint32_t(mBlock[mBlockPos++]) << mBitCount;
            mBitCount += 8;
        }
        int code = int(mBits & uint32_t(mMask));
        mBits >>= mWidth;
        mBitCount -= mWidth;
        if (code > mNextFree || code == mEnd)
            return false;
        if (code == mClear) {
            ResetTable();
            return true;
        }
        if (mPrevious < 0) {
            mPrevious = mFirstByte = code;
            return Push(mSuffix[code]);
        }
        const int incoming = code;
        if (code == mNextFree) {
            if (!Push(uint8_t(mFirstByte)))
                return false;
            code = mPrevious;
        }
        while (code >= mClear) {
            if (!Push(mSuffix[code]))
                return false;
            code = mPrefix[code];
        }
        mFirstByte = mSuffix[code];
        if (!Push(uint8_t(mFirstByte)))
            return false;
        // A full table takes no more entries: an encoder may go on coding with it at the widest
        // codes and clear it later, or never.
        if (mNextFree < kMaxCodes) {
            mPrefix[mNextFree] = uint16_t(mPrevious);
            mSuffix[mNextFree] = uint8_t(mFirstByte);
            ++mNextFree;
            if ((mNextFree & mMask) == 0 && mNextFree < kMaxCodes) {
                ++mWidth;
                mMask = (1 << mWidth) - 1;
            }
        }
        mPrevious = incoming;
        return true;
    }

    ImageSource& mSource;
    int mMinCodeSize;
    int mClear = 0, mEnd = 0, mNextFree = 0, mWidth = 0, mMask = 0;
    int mPrevious = -1, mFirstByte = 0;
    uint32_t mBits = 0;
    int mBitCount = 0;
    std::array<uint16_t, kMaxCodes> mPrefix{};
    std::array<uint8_t, kMaxCodes> mSuffix{};
    std::array<uint8_t, kMaxCodes + 1> mStack{};
    int mStackSize = 0;
    std::array<uint8_t, 256> mBlock{};
    int mBlockSize = 0, mBlockPos = 0;
};

// Rows in file order: straight, or the four interlace passes.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : mHeight(height), mInterlaced(interlaced) {
        if (mInterlaced)
            SkipEmptyPasses();
    }
    int Row() const { return mRow; }
    // False after the last row.
    bool Advance() {
        if (!mInterlaced)
            return ++mRow < mHeight;
        mRow += kStep[mPass];
        if (mRow >= mHeight) {
            ++mPass;
            if (mPass < 4)
                mRow = kStart[mPass];
            SkipEmptyPasses();
        }
        return mPass < 4;
    }

private:
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    void SkipEmptyPasses() {
        while (mPass < 4 && kStart[mPass] >= mHeight)
            if (++mPass < 4)
                mRow = kStart[mPass];
    }
    int mHeight;
    bool mInterlaced;
    int mPass = 0;
    int mRow = 0;
};

// Whether `bytes` of LZW data could give `pixels`: the decoder's codes are counted as the data's
// bits allow at the widths it reads them, the n-th code since a clear giving at most n pixels (each
// table entry is one longer than the one before at most). Once the table is full the codes go on at
// their width without a clear, each giving at most as many pixels as the longest entry. A header
// claiming more is refused before its canvas is taken: the rest would be transparent black, and a
// few bytes could ask for the largest canvas there is.
bool DataCanHold(uint64_t bytes, int min_code_size, int64_t pixels) {
    const int clear = 1 << min_code_size;
    int64_t bits = int64_t(std::min<uint64_t>(bytes, uint64_t(1) << 40) * 8);
    int width = min_code_size + 1;
    int next_free = clear + 2;
    int64_t run = 0; // codes since the start, while the table grows
    while (pixels > 0) {
        bits -= width;
        if (bits < 0)
            return false;
        if (next_free >= kMaxCodes) {
            pixels -= run;
            continue;
        }
        pixels -= ++run;
        if (run > 1 && (++next_free & ((1 << width) - 1)) == 0 && next_free < kMaxCodes)
            ++width;
    }
    return true;
}

} // namespace

std::unique_ptr<Image> ReadGIFImage(ImageSource& source) {
    uint8_t signature[6];
    if (!source.ReadExact(signature, 6) ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0)) {
        LogRefusal("GIF", "no GIF signature");
        return nullptr;
    }
    uint8_t screen[7];
    if (!source.ReadExact(screen, 7)) {
        LogRefusal("GIF", "short screen descriptor");
        return nullptr;
    }
    ColourTable global{};
    if ((screen[4] & 0x80) && !ReadColourTable(source, screen[4], global)) {
        LogRefusal("GIF", "short colour table");
        return nullptr;
    }

    int transparent = -1;
    for (;;) {
        uint8_t block;
        if (!ReadByte(source, block) || block == 0x3B) {
            LogRefusal("GIF", "no image");
            return nullptr;
        }
        if (block == 0x2C)
            break;
        if (block != 0x21)
            continue;
        uint8_t label;
        if (!ReadByte(source, label)) {
            LogRefusal("GIF", "no image");
            return nullptr;
        }
        uint8_t data[256];
        int length;
        while ((length = ReadGIFSubBlock(source, data)) > 0)
            if (label == 0xF9 && length >= 4 && (data[0] & 1))
                transparent = data[3];
    }

    uint8_t descriptor[9];
    if (!source.ReadExact(descriptor, 9)) {
        LogRefusal("GIF", "short image descriptor");
        return nullptr;
    }
    const int width = int16_t(descriptor[4] | descriptor[5] << 8);
    const int height = int16_t(descriptor[6] | descriptor[7] << 8);
    const int packed = descriptor[8];
    ColourTable local{};
    const ColourTable* table = &global;
    if (packed & 0x80) {
        if (!ReadColourTable(source, packed, local)) {
            LogRefusal("GIF", "short colour table");
            return nullptr;
        }
        table = &local;
    }
    if (width <= 0 || height <= 0) {
        LogRefusal("GIF", "image without pixels");
        return nullptr;
    }
    uint8_t min_code_size;
    if (!ReadByte(source, min_code_size) || min_code_size > 8) {
        LogRefusal("GIF", "bad LZW code size");
        return nullptr;
    }
    if (!DataCanHold(source.Remaining(), min_code_size, int64_t(width) * height)) {
        LogRefusal("GIF", "more pixels than its data can hold");
        return nullptr;
    }
    std::unique_ptr<uint32_t[]> bits = AllocatePixels(width, height);
    if (!bits) {
        LogRefusal("GIF", "too large");
        return nullptr;
    }

    // Pixels the data runs out before stay transparent black. Only they are cleared, so a whole
    // image is written once and a large canvas is not cleared before it is decoded.
    auto lzw = std::make_unique<LzwReader>(source, min_code_size);
    RowOrder rows(height, packed & 0x40);
    bool decoding = true;
    do {
        uint32_t* dest = bits.get() + size_t(rows.Row()) * width;
        int x = 0;
        for (; decoding && x < width; ++x) {
            uint8_t index;
            decoding = lzw->Next(index);
            dest[x] = !decoding || index == transparent ? 0 : (*table)[index];
        }
        std::memset(dest + x, 0, size_t(width - x) * sizeof *dest);
    } while (rows.Advance());
    return MakeImage(width, height, std::move(bits));
}

std::unique_ptr<Image> GetGIFImage(const std::string& file_name) {
    std::unique_ptr<PakSource> source = PakSource::Open(file_name);
    return source ? ReadGIFImage(*source) : nullptr;
}

} // namespace ImageLib
