#include "kavo/sound/sound_files.h"

#include "platform/file_system.h"
#include "platform/host_path.h"
#include "tarvo/file_system.h"

#include <chrono>
#include <filesystem>
#include <sstream>

namespace Kavo {
namespace {

class DiskSoundReader final : public SoundReader {
public:
    DiskSoundReader(platform::FileHandle file, uint64_t size) : mFile(file), mSize(size) {}
    ~DiskSoundReader() override { platform::close_file(mFile); }
    DiskSoundReader(const DiskSoundReader&) = delete;
    DiskSoundReader& operator=(const DiskSoundReader&) = delete;

    size_t Read(void* dest, size_t bytes) override {
        if (mPosition >= mSize || platform::seek_file(mFile, int64_t(mPosition), 0) < 0)
            return 0;
        const int64_t got = platform::read_file(mFile, dest, size_t(std::min<uint64_t>(bytes, mSize - mPosition)));
        if (got <= 0)
            return 0;
        mPosition += uint64_t(got);
        return size_t(got);
    }
    bool Seek(uint64_t position) override {
        mPosition = position;
        return true;
    }
    uint64_t Tell() const override { return mPosition; }
    uint64_t Size() const override { return mSize; }

private:
    platform::FileHandle mFile;
    uint64_t mSize;
    uint64_t mPosition = 0;
};

} // namespace

std::unique_ptr<SoundReader> OpenSoundFile(const std::string& fileName) {
    const platform::FileHandle file =
        platform::create_file(fileName, platform::file_read, platform::Creation::open_existing);
    if (file == platform::invalid_file_handle)
        return nullptr;
    const int64_t size = platform::file_size(file);
    if (size < 0) {
        platform::close_file(file);
        return nullptr;
    }
    return std::make_unique<DiskSoundReader>(file, uint64_t(size));
}

uint64_t GetSoundSourceTime(const std::string& fileName) {
    namespace fs = std::filesystem;
    const fs::path path(platform::host_path(fileName));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return 0;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec)
        return 0;
    using namespace std::chrono;
    using FileTimeUnits = duration<int64_t, std::ratio<1, 10000000>>;
    const int64_t since1970 = duration_cast<FileTimeUnits>(file_clock::to_sys(written).time_since_epoch()).count();
    constexpr int64_t k1601To1970 = 116444736000000000;
    return uint64_t(since1970 + k1601To1970);
}

std::string GetSoundAppDataFolder() {
    // STAND-IN for the framework's application-data folder: the per-user data
    // folder, without the company and product folders the game adds.
    const std::string folder = platform::user_data_folder();
    return folder.empty() ? folder : platform::narrow_path(folder) + "/";
}

void MakeSoundFolders(const std::string& folder) { tarvo::create_directories(folder + "\\"); }

bool WriteSoundFile(const std::string& fileName, const std::function<bool(std::ostream&)>& write) {
    std::ostringstream out;
    if (!write(out))
        return false;
    const std::string bytes = std::move(out).str();
    const std::string part = fileName + ".part";
    const platform::FileHandle file =
        platform::create_file(part, platform::file_write, platform::Creation::create_always);
    if (file == platform::invalid_file_handle)
        return false;
    const bool written = platform::write_file(file, bytes.data(), bytes.size()) == int64_t(bytes.size());
    platform::close_file(file);
    if (written && platform::replace_file(part, fileName))
        return true;
    platform::delete_file(part);
    return false;
}

} // namespace Kavo
