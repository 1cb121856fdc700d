#pragma once
// Whether an object-stream file reads whole: the check a player file's loader
// gives recover_player_file (tarvo/player_file.h).
#include <functional>
#include <string>

namespace tarvo::io {

class IStream;

// Opens the file (its header read) with exceptions on and runs `read` over it;
// false when it cannot be opened or anything fails.
bool stream_file_reads(const std::string& file_name, const std::function<void(IStream&)>& read);

} // namespace tarvo::io
