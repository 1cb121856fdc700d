#pragma once
// The file the fuzzer's bytes go to, for readers that take a file name: it lives in a folder of
// its own under a memory-backed folder where there is one (the writers fsync every file they
// write back, which costs milliseconds on a disk), else under the temporary folder; the folder
// is removed when the process exits.
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

class FuzzInputFile {
public:
    // `target` names the folder, `fileName` the file inside it.
    FuzzInputFile(const std::string& target, const std::string& fileName)
        : mFolder(ScratchRoot() / ("fuzz_" + target + "_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(reinterpret_cast<uintptr_t>(this)))),
          mPath((mFolder / fileName).string()) {
        std::filesystem::create_directories(mFolder);
    }
    ~FuzzInputFile() {
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    // Writes the bytes over the file; false when it cannot be opened. Written straight, without
    // a stdio buffer: the buffer would cost an allocation per input.
    bool Write(const uint8_t* data, size_t size) const {
        const int out = ::open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0)
            return false;
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(out, data + done, size - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::close(out);
        return true;
    }

    const std::string& Path() const { return mPath; }

private:
    static std::filesystem::path ScratchRoot() {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::filesystem::path mFolder;
    std::string mPath;
};
