#include "kavo/sound/sound_files.h"

#include "kavo/resources/pak_format.h"
#include "kavo/resources/pak_interface.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Kavo {
namespace {

// A file opened through the pak layer. It keeps its own position so that a
// seek past the end stays there (archive entries would clamp it) and only
// seeks the file when a read does not follow on from the last one.
class PakSoundReader final : public SoundReader {
public:
    PakSoundReader(PakFile* file, uint64_t size) : mFile(file), mSize(size) {}
    ~PakSoundReader() override { PakFClose(mFile); }
    PakSoundReader(const PakSoundReader&) = delete;
    PakSoundReader& operator=(const PakSoundReader&) = delete;

    size_t Read(void* dest, size_t bytes) override {
        if (mPosition >= mSize)
            return 0;
        if (mFilePosition != mPosition) {
            if (PakFSeek(mFile, int32_t(mPosition), SEEK_SET) != 0)
                return 0;
            mFilePosition = mPosition;
        }
        const size_t got = PakFRead(dest, 1, size_t(std::min<uint64_t>(bytes, mSize - mPosition)), mFile);
        mPosition += got;
        mFilePosition = mPosition;
        return got;
    }
    bool Seek(uint64_t position) override {
        mPosition = position;
        return true;
    }
    uint64_t Tell() const override { return mPosition; }
    uint64_t Size() const override { return mSize; }

private:
    PakFile* mFile;
    uint64_t mSize;
    uint64_t mPosition = 0;
    uint64_t mFilePosition = 0;
};

} // namespace

std::unique_ptr<SoundReader> OpenSoundFile(const std::string& fileName) {
    PakFile* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    // The pak layer seeks with 32-bit offsets: larger files are not sounds it can serve.
    const int end = PakFSeek(file, 0, SEEK_END) == 0 ? PakFTell(file) : -1;
    if (end < 0 || PakFSeek(file, 0, SEEK_SET) != 0) {
        PakFClose(file);
        return nullptr;
    }
    return std::make_unique<PakSoundReader>(file, uint64_t(end));
}

uint64_t GetSoundSourceStamp(const std::string& fileName) {
    if (const PakInterface* paks = GetPakInterface(); paks && paks->HasEntry(fileName)) {
        const std::unique_ptr<SoundReader> reader = OpenSoundFile(fileName);
        if (!reader)
            return 0;
        // FNV-1a over the entry's bytes: sound effects are small, and this runs only when a cached copy is
        // read or written.
        uint64_t hash = 0xCBF29CE484222325u;
        unsigned char block[16384];
        while (const size_t got = reader->Read(block, sizeof block))
            for (size_t i = 0; i < got; ++i)
                hash = (hash ^ block[i]) * 0x100000001B3u;
        return hash | uint64_t(1) << 63;
    }
    const platform::FileHandle file =
        platform::create_file(fileName, platform::file_read, platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return 0;
    const int64_t written = platform::file_write_time(file);
    platform::close_file(file);
    return written < 0 ? 0 : FileTimeFromUnixNs(written);
}

bool WavFileIsWhole(const std::string& fileName) {
    const std::unique_ptr<SoundReader> reader = OpenSoundFile(fileName);
    unsigned char header[12];
    if (!reader || !reader->ReadExact(header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    const uint32_t counted =
        uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24;
    return uint64_t(counted) + 8 == reader->Size();
}

bool WriteSoundFile(const std::string& fileName, const std::function<bool(std::ostream&)>& write) {
    std::ostringstream out;
    if (!write(out))
        return false;
    return platform::replace_file_contents(fileName, std::move(out).str()).ok;
}

} // namespace Kavo
