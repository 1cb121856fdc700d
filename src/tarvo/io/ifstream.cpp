/*
 * Opens and closes the file beneath an input object stream, clearing old state before an open and
 * reading the header after it.
 */
#include "tarvo/io/ifstream.h"

#include "tarvo/system_error_info.h"

namespace tarvo::io {

IFStream::IFStream() { init(&file_buf_); }

IFStream::IFStream(const char* name, int mode, uint32_t exceptions) : IFStream() { open(name, mode, exceptions); }

void IFStream::open(const char* name, int mode, uint32_t exceptions) {
    if (has_file())
        close();
    reset_state_(0);
    set_exceptions(exceptions);
    // Binary mode is forced, since BasicFileBuf refuses the nonzero relative seeks of skip_data
    // without it.
    if (!file_buf_.open(name, mode | open_mode::in | open_mode::binary)) {
        fail_to_open_(name, file_buf_.error_info());
        return;
    }
    if (!(flags_ & flag_raw))
        read_header();
}

void IFStream::close() {
    file_buf_.close();
    finish();
}

} // namespace tarvo::io
