#pragma once
// The core library's file object: opens with the stream open-mode bits, reads
// with optional text translation, writes, seeks, and logs failures on the
// "tarvo.io" channel.
#include "platform/file_system.h"
#include "tarvo/system_error_info.h"

#include <memory>

namespace tarvo {

// The values of the standard stream open modes, which files and streams take.
namespace open_mode {
constexpr int in = 1;
constexpr int out = 2;
constexpr int ate = 4;
constexpr int app = 8;
constexpr int trunc = 16;
constexpr int binary = 32;
} // namespace open_mode

// The block size of the file layer; file buffers size their default buffer by it.
constexpr int file_block_size = 4096;

using FileHandle = platform::FileHandle;
constexpr FileHandle invalid_file_handle = platform::invalid_file_handle;

class AbstractFile {
public:
    virtual ~AbstractFile() = default;

    bool open(const char* name, int mode);
    bool close();
    // Adopts an open handle without owning it.
    bool attach(FileHandle handle, int mode);

    // 0 while closed, else the mode the file was opened with.
    int mode() const { return mode_; }
    bool is_open() const { return mode_ != 0; }

    // The bytes `count` characters take in the file: one more per line feed
    // unless the mode has binary.
    int text_length(const char* first, const char* last) const;

    virtual int size() = 0;
    virtual bool flush() = 0;
    virtual int read(void* buffer, int count) = 0;
    virtual int write(const void* buffer, int count) = 0;
    // Origin 0 start, 1 current, 2 end; the new position or -1.
    virtual int seek(int offset, int origin) = 0;
    virtual const SystemErrorInfo* error_info() const = 0;

protected:
    virtual bool open_(const char* name, int mode) = 0;
    virtual bool close_() = 0;
    virtual bool attach_(FileHandle handle) = 0;

private:
    int mode_ = 0;
};

class File : public AbstractFile {
public:
    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int size() override;
    bool flush() override;
    // One system read: fewer bytes than asked only where the file gives no more at once (a disk
    // file at its end, a pipe with less waiting).
    int read(void* buffer, int count) override;
    int write(const void* buffer, int count) override;
    int seek(int offset, int origin) override;
    const SystemErrorInfo* error_info() const override { return error_.get(); }

    FileHandle handle() const { return handle_; }
    // A read failed since the file was opened (an I/O error, not its end): what was read may
    // stop short of what the file holds.
    bool read_failed() const { return read_failed_; }

protected:
    bool open_(const char* name, int mode) override;
    bool close_() override;
    bool attach_(FileHandle handle) override;

private:
    void record_failure_(const char* what);
    // Reads one byte past a block that ended in a carriage return; true when it was a line feed.
    bool line_feed_follows_();

    FileHandle handle_ = invalid_file_handle;
    bool owns_handle_ = false;
    bool read_failed_ = false;
    std::unique_ptr<SystemErrorInfo> error_;
};

} // namespace tarvo
