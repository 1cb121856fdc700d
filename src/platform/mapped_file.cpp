/*
 * Presents a whole regular file as one read-only block, held either in a heap buffer (up to 64
 * KiB) or in a private mapping. read_ tells the two apart: when set, it owns the bytes; when null,
 * a non-null data_ is a mapping that close must unmap.
 */
#include "platform/mapped_file.h"

#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// Files up to this size are read rather than mapped.
constexpr size_t max_read_size = 64 * 1024;

} // namespace

MappedFile::~MappedFile() { close(); }

// Moving read_ keeps the buffer's address, so data_ stays valid; the emptied source then has
// nothing to release.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), read_(std::move(other.read_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        read_ = std::move(other.read_);
    }
    return *this;
}

bool MappedFile::open(const std::string& host_path) {
    close();
    const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Folders and devices are refused as well, and mmap could not take a length of zero.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const size_t size = size_t(st.st_size);
    if (size <= max_read_size) {
        auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
        // A short read counts as failure, and the members stay empty as close left them.
        const bool read = read_file(fd, bytes.get(), size) == int64_t(size);
        ::close(fd);
        if (!read)
            return false;
        read_ = std::move(bytes);
        data_ = read_.get();
        size_ = size;
        return true;
    }
    void* view = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping keeps the file alive
    if (view == MAP_FAILED)
        return false;
    data_ = static_cast<const uint8_t*>(view);
    size_ = size_t(st.st_size);
    return true;
}

void MappedFile::close() {
    // munmap needs the mapped length, so size_ is cleared only afterwards.
    if (read_)
        read_.reset();
    else if (data_)
        munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace platform
