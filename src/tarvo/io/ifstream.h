#pragma once
// An input object stream over a file: opening reads the stream header.
#include "tarvo/file.h"
#include "tarvo/io/fstream_mixin.h"
#include "tarvo/io/istream.h"

namespace tarvo::io {

class IFStream : public FStreamMixin, public IStream {
public:
    IFStream();
    IFStream(const char* name, int mode = open_mode::in, uint32_t exceptions = default_exceptions);

    // Closes a file still open, opens `name` in binary mode and reads the
    // header (unless flag_raw); a file that cannot be opened sets the fail bit
    // and throws under the mask, naming the file and the system's reason.
    void open(const char* name, int mode = open_mode::in, uint32_t exceptions = default_exceptions);
    // Closes the file and forgets its objects.
    void close();
};

} // namespace tarvo::io
