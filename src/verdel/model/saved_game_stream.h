#pragma once
// A saved game (the autosave and every slot file) is an object-stream file
// whose body is one Game record, written by `write_game` and read by
// `read_game` (model/game.h) into a game built empty for loading. Records of
// versions 0 to 7 are read; a stream failure, or a class no factory knows,
// throws io::Failure and leaves the game incomplete.
#include <cstdint>

#include "tarvo/io/failure.h"
#include "verdel/model/game.h"

namespace tarvo::verdel {

inline constexpr int32_t saved_game_version = 7;

// Thrown by `read_game` for a record of a later version than this program
// writes: the file is sound, only too new to read.
class NewerSavedGame : public io::Failure {
public:
    static constexpr const char* class_name = "class tarvo::verdel::NewerSavedGame";

    using io::Failure::Failure;
    const char* type_name() const noexcept override { return class_name; }
};

} // namespace tarvo::verdel
