/*
 * Runs opening, reading and closing inside one try block, so an exception from the final close
 * also gives false.
 */
#include "tarvo/io/stream_file_check.h"

#include "tarvo/io/ifstream.h"

namespace tarvo::io {

bool stream_file_reads(const std::string& file_name, const std::function<void(IStream&)>& read) {
    try {
        IFStream in(file_name.c_str(), open_mode::in, Stream::default_exceptions);
        read(in);
        in.close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tarvo::io
