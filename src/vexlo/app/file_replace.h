#pragma once
// Whole files written in one go, for the GUI layer's XML writers and the
// game's object-stream files.
#include <functional>
#include <string>
#include <string_view>

namespace tarvo::io {
class OStream;
}

namespace tarvo::vexlo {

// Writes `bytes` as the whole file, replacing what it held; false when it
// cannot be created or written whole (a partial file is deleted).
bool write_whole_file(const std::string& file_name, std::string_view bytes);

// Makes the file's missing folders, writes `bytes` to file_name + ".tmp" and
// puts that in the file's place in one step: a failed write leaves the old
// file as it was.
bool replace_file_contents(const std::string& file_name, std::string_view bytes);

// An object-stream file (the header, then what `write` puts out) built in
// memory and put in place by replace_file_contents; false when the stream
// fails or the file cannot be replaced. Exceptions of `write` pass through.
bool replace_stream_file(const std::string& file_name, const std::function<void(io::OStream&)>& write);

} // namespace tarvo::vexlo
