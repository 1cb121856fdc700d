#pragma once
// The file buffer of a file stream.
#include "tarvo/io/file_buf.h"

namespace tarvo::io {

class FStreamMixin {
public:
    // The file buffer has an open file.
    bool has_file() const { return file_buf_.is_open(); }
    // A read of the file failed (a disk error, not its end): the file may be whole where the
    // stream ran short.
    bool read_failed() const { return file_buf_.read_failed(); }

protected:
    FileBuf file_buf_;
};

} // namespace tarvo::io
