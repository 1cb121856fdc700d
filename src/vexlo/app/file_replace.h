#pragma once
// Object-stream files (the game's profiles, saves and high scores) written
// through the core library's one way to write a player file.
#include <functional>
#include <string>

#include "tarvo/player_file.h"

namespace tarvo::io {
class OStream;
}

namespace tarvo::vexlo {

// An object-stream file (the header, then what `write` puts out) built in
// memory and written by save_player_file; a failed stream or write is logged
// and leaves the old file as it was. Exceptions of `write` pass through.
SaveResult replace_stream_file(const std::string& file_name, const std::function<void(io::OStream&)>& write);

} // namespace tarvo::vexlo
