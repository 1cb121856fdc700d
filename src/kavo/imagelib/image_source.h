#pragma once
// The bytes of one image file, for the decoders: a file opened through the
// pak-aware file functions (so archives and disk look alike) or a buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct PakFile;

namespace ImageLib {

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // Up to `count` bytes; fewer only at the end.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Moves to an absolute offset; false when it lies beyond the end.
    virtual bool Seek(uint64_t offset) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0;

    bool ReadExact(void* buffer, size_t count) { return Read(buffer, count) == count; }
    uint64_t Remaining() const { return Size() - Tell(); }
};

class MemorySource final : public ImageSource {
public:
    MemorySource(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(size) {}
    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Tell() const override { return mPos; }
    uint64_t Size() const override { return mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

class PakSource final : public ImageSource {
public:
    // Opens the file with mode "rb"; null when it is found nowhere.
    static std::unique_ptr<PakSource> Open(const std::string& file_name);
    ~PakSource() override;
    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Tell() const override { return mPos; }
    uint64_t Size() const override { return mSize; }

private:
    PakSource(PakFile* file, uint64_t size) : mFile(file), mSize(size) {}
    PakFile* mFile;
    uint64_t mSize;
    uint64_t mPos = 0;
};

} // namespace ImageLib
