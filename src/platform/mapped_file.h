#pragma once
// A whole file mapped read-only into memory (the archive reader's view).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at the host path; false (and nothing mapped) when it cannot
    // be opened or is empty. A small file is read into memory instead: mapping and
    // unmapping it cost more than reading its bytes.
    bool open(const std::string& host_path);
    void close();

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::unique_ptr<uint8_t[]> read_; // the bytes of a small file, which data_ points at
};

} // namespace platform
