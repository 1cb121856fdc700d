#pragma once
// An output object stream over a file: opening writes the stream header.
#include "tarvo/file.h"
#include "tarvo/io/fstream_mixin.h"
#include "tarvo/io/ostream.h"

namespace tarvo::io {

class OFStream : public FStreamMixin, public OStream {
public:
    // The mode the save code passes: created or emptied.
    static constexpr int save_mode = open_mode::out | open_mode::trunc;

    OFStream();
    OFStream(const char* name, int mode = save_mode, uint32_t exceptions = default_exceptions);

    // Closes a file still open, opens `name` in binary mode and writes the
    // header (unless flag_raw); failures as for IFStream::open.
    void open(const char* name, int mode = save_mode, uint32_t exceptions = default_exceptions);
    // Writes pending output, closes the file and forgets its objects. Output
    // that cannot be written sets the fail bit (and throws under the mask), so
    // a save never reports success over a short file.
    void close();
};

} // namespace tarvo::io
