/*
 * Serialises an object stream into a string buffer and hands the bytes on as one block, so nothing
 * is saved before the stream is checked.
 */
#include "vexlo/app/file_replace.h"

#include <sstream>

#include "tarvo/io/ostream.h"

namespace tarvo::vexlo {

SaveResult replace_stream_file(const std::string& file_name, const std::function<void(io::OStream&)>& write) {
    std::stringbuf bytes;
    io::OStream out(&bytes);
    out.set_exceptions(0);
    out.write_header();
    write(out);
    if (!out.good())
        return save_failure(file_name, "the object stream failed");
    return save_player_file(file_name, bytes.str());
}

} // namespace tarvo::vexlo
