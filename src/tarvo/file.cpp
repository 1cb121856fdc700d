/*
 * Runs an open file on top of the platform's handle calls, with the base class guarding the state
 * and File doing the system work. open, close and attach change mode_ only after the matching
 * underscore method succeeds, so mode_ alone tells whether a file is open. Text-mode reads fold CR
 * LF and stop at Ctrl-Z, while writes pass bytes through unchanged.
 */
#include "tarvo/file.h"

#include "tarvo/log_channels.h"

#include <string>

namespace tarvo {

namespace {

std::string describe(const SystemErrorInfo& info) {
    char buffer[1024];
    const size_t n = info.describe(buffer, sizeof buffer);
    return std::string(buffer, size_t(n));
}

} // namespace

bool AbstractFile::open(const char* name, int mode) {
    // File::open_ refuses while mode_ is nonzero, and a refusal leaves mode_ alone, so opening an
    // already open file fails without disturbing it.
    if (!open_(name, mode))
        return false;
    mode_ = mode;
    return true;
}

bool AbstractFile::close() {
    if (mode_ == 0 || !close_())
        return false;
    mode_ = 0;
    return true;
}

bool AbstractFile::attach(FileHandle handle, int mode) {
    if (mode_ != 0 || handle == invalid_file_handle || !attach_(handle))
        return false;
    mode_ = mode;
    return true;
}

int AbstractFile::text_length(const char* first, const char* last) const {
    // In text mode a line feed counts twice, for the carriage return that goes with it: "a\nb\n"
    // has 4 characters and gives 6.
    int length = int(last - first);
    if (!(mode_ & open_mode::binary))
        for (const char* p = first; p != last; ++p)
            if (*p == '\n')
                ++length;
    return length;
}

File::File() : error_(std::make_unique<SystemErrorInfo>()) {}

// Closed here and not in the base destructor: by then the File part is gone and close_ would be a
// pure virtual call.
File::~File() { close(); }

void File::record_failure_(const char* what) {
    error_->set();
    io_error_channel.entry() << what << describe(*error_) << std::endl;
}

bool File::open_(const char* name, int mode) {
    using namespace open_mode;
    if (this->mode() != 0)
        return false;
    read_failed_ = false;
    unsigned access = 0;
    platform::Creation creation = platform::Creation::open_always;
    bool truncate = false;
    // ate and binary do not affect the access: in | ate | binary is 37 and masks down to 1, which
    // is in. Combinations not listed, such as in | app, are refused. Plain out requests no
    // truncation, unlike the standard streams.
    switch (mode & ~(ate | binary)) {
    case in:
        access = platform::file_read;
        creation = platform::Creation::open_existing;
        break;
    case out: access = platform::file_write; break;
    case out | app: access = platform::file_write; break;
    case out | trunc:
        access = platform::file_write;
        creation = platform::Creation::create_always;
        truncate = true;
        break;
    case in | out: access = platform::file_read | platform::file_write; break;
    case in | out | trunc:
        access = platform::file_read | platform::file_write;
        truncate = true;
        break;
    default: return false; // refused without a log line
    }

    FileHandle h = platform::create_file(name ? name : "", access, creation);
    bool ok = h != invalid_file_handle;
    if (ok && truncate)
        ok = platform::set_end_of_file(h);
    if (ok && (mode & ate))
        ok = platform::seek_file(h, 0, 2) >= 0;
    if (!ok) {
        // The error is taken before close_file below, which could replace the system's last error.
        error_->set();
        // A file that is not there to be read is an ordinary event, told only to talkative logs.
        ((mode & in) ? io_warning_channel.make_entry(1) : io_error_channel.entry())
            << "'" << (name ? name : "") << "' open failed: " << describe(*error_) << std::endl;
        if (h != invalid_file_handle)
            platform::close_file(h);
        return false;
    }
    handle_ = h;
    owns_handle_ = true;
    io_info_channel.make_entry(5) << "'" << (name ? name : "") << "' file opened." << std::endl;
    return true;
}

bool File::attach_(FileHandle handle) {
    read_failed_ = false;
    handle_ = handle;
    owns_handle_ = false;
    return true;
}

bool File::close_() {
    if (mode() == 0)
        return false;
    bool ok = true;
    if (owns_handle_)
        ok = handle_ != invalid_file_handle && platform::close_file(handle_);
    handle_ = invalid_file_handle;
    owns_handle_ = false;
    return ok;
}

int File::size() {
    const int64_t n = platform::file_size(handle_);
    if (n < 0) {
        error_->set();
        return 0;
    }
    return int(uint32_t(uint64_t(n)));
}

bool File::flush() {
    if (mode() == 0)
        return false;
    if (platform::flush_file(handle_))
        return true;
    record_failure_("flush failed: ");
    return false;
}

bool File::line_feed_follows_() {
    char next = 0;
    const int64_t n = platform::read_file(handle_, &next, 1);
    // Steps back over the byte whatever it was, so that the next read still delivers it.
    if (n == 1)
        platform::seek_file(handle_, -1, 1);
    return n == 1 && next == '\n';
}

int File::read(void* buffer, int count) {
    char* const bytes = static_cast<char*>(buffer);
    for (;;) {
        // A second read to find the end would cost a system call that a buffer filled up to the
        // file's end never needs.
        int64_t n = count > 0 ? platform::read_file_once(handle_, bytes, size_t(count)) : 0;
        if (n < 0) {
            read_failed_ = true;
            record_failure_("reading failed: ");
            n = 0;
        }
        if ((mode() & open_mode::binary) || n == 0)
            return int(n);

        // Text mode: CR LF becomes LF, Ctrl-Z ends the text.
        int out = 0;
        for (int i = 0; i < n; ++i) {
            const char c = bytes[i];
            // i - n is negative: with Ctrl-Z at index 4 of a 10-byte block, the position moves
            // back 6 bytes and lands on it.
            if (c == 26) {
                // Stay at the Ctrl-Z, so later reads deliver nothing either.
                platform::seek_file(handle_, i - n, 1);
                return out;
            }
            if (c == '\r') {
                // A CR that ends the block needs a peek into the file. If an LF follows, the CR is
                // dropped and the LF comes with the next block; a lone CR is kept.
                const bool lf = i + 1 < n ? bytes[i + 1] == '\n' : line_feed_follows_();
                if (lf)
                    continue;
            }
            bytes[out++] = c;
        }
        // A block that held only a dropped carriage return is not the end of
        // the file: read on, so that callers never mistake it for one.
        if (out > 0)
            return out;
    }
}

int File::write(const void* buffer, int count) {
    const char* bytes = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        // Moves to the end before each chunk, so appended data goes there even after a seek
        // elsewhere.
        if (mode() & open_mode::app)
            platform::seek_file(handle_, 0, 2);
        const int64_t n = platform::write_file(handle_, bytes + done, size_t(count - done));
        // Zero bytes written counts as a failure too, or the loop might never end.
        if (n <= 0) {
            record_failure_("writing failed: ");
            break;
        }
        done += int(n);
    }
    return done;
}

int File::seek(int offset, int origin) {
    if (origin < 0 || origin > 2)
        return -1;
    if (origin == 0 && offset < 0)
        return -1;
    // A target before the start is refused up front: -10 from the end of a 4-byte file fails
    // without moving the position.
    if (origin == 2 && offset < 0) {
        const int64_t size = platform::file_size(handle_);
        if (size < 0 || -int64_t(offset) > size)
            return -1;
    }
    const int64_t pos = platform::seek_file(handle_, offset, origin);
    if (pos < 0) {
        error_->set();
        return -1;
    }
    return int(pos);
}

} // namespace tarvo
