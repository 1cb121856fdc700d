/*
 * Ties an output object stream to a file: opening resets the state and writes the header, closing
 * reports output that could not be written.
 */
#include "tarvo/io/ofstream.h"

#include "tarvo/system_error_info.h"

namespace tarvo::io {

OFStream::OFStream() { init(&file_buf_); }

OFStream::OFStream(const char* name, int mode, uint32_t exceptions) : OFStream() { open(name, mode, exceptions); }

void OFStream::open(const char* name, int mode, uint32_t exceptions) {
    if (has_file())
        close();
    reset_state_(0);
    set_exceptions(exceptions);
    if (!file_buf_.open(name, mode | open_mode::out | open_mode::binary)) {
        fail_to_open_(name, file_buf_.error_info());
        return;
    }
    if (!(flags_ & flag_raw))
        write_header();
}

void OFStream::close() {
    // Sampled before the close, so closing a stream that has no file does not count as a failed
    // write.
    const bool had_file = has_file();
    const bool written = file_buf_.close() != nullptr;
    finish();
    if (had_file && !written)
        set_state(state_fail);
}

} // namespace tarvo::io
