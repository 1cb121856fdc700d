#include "kavo/sound/sound_files.h"

#include "platform/code_page.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Kavo {
namespace {

namespace fs = std::filesystem;

// STAND-IN for the file layer's name boundary: back-slashes to slashes, the
// code page to UTF-8 (no case-insensitive match).
fs::path HostPath(const std::string& fileName) {
    std::string name = fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    return fs::path(platform::cp1251::to_utf8(name));
}

class FileSoundReader final : public SoundReader {
public:
    FileSoundReader(std::ifstream&& in, uint64_t size) : mIn(std::move(in)), mSize(size) {}
    size_t Read(void* dest, size_t bytes) override {
        if (mPosition >= mSize)
            return 0;
        mIn.clear();
        mIn.seekg(std::streamoff(mPosition));
        mIn.read(static_cast<char*>(dest), std::streamsize(std::min<uint64_t>(bytes, mSize - mPosition)));
        const size_t got = size_t(mIn.gcount());
        mPosition += got;
        return got;
    }
    bool Seek(uint64_t position) override {
        mPosition = position;
        return true;
    }
    uint64_t Tell() const override { return mPosition; }
    uint64_t Size() const override { return mSize; }

private:
    std::ifstream mIn;
    uint64_t mSize;
    uint64_t mPosition = 0;
};

} // namespace

std::unique_ptr<SoundReader> OpenSoundFile(const std::string& fileName) {
    const fs::path path = HostPath(fileName);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return nullptr;
    const uint64_t size = fs::file_size(path, ec);
    if (ec)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    return std::make_unique<FileSoundReader>(std::move(in), size);
}

uint64_t GetSoundSourceTime(const std::string& fileName) {
    const fs::path path = HostPath(fileName);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return 0;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec)
        return 0;
    using namespace std::chrono;
    const int64_t unix100ns = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(
                                  file_clock::to_sys(written).time_since_epoch())
                                  .count();
    constexpr int64_t kFrom1601 = 116444736000000000; // 1601-01-01 to 1970-01-01 in 100 ns
    return uint64_t(unix100ns + kFrom1601);
}

std::string GetSoundAppDataFolder() {
    // STAND-IN for the framework's application-data folder: the per-user data
    // folder without the company and product folders, which the game sets later.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/";
    return "";
}

void MakeSoundFolders(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(HostPath(folder), ec);
}

bool WriteSoundFile(const std::string& fileName, const std::function<bool(std::ostream&)>& write) {
    const fs::path path = HostPath(fileName);
    fs::path temporary = path;
    temporary += ".part";
    std::error_code ec;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !write(out) || !out.flush()) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    // A cut-short write never replaces a good cached copy.
    fs::rename(temporary, path, ec);
    if (!ec)
        return true;
    fs::remove(temporary, ec);
    return false;
}

} // namespace Kavo
