// Reads arbitrary bytes as a saved game: the object-stream header, then one
// game record into a game built empty for loading, in the surroundings the
// game's tests use (an application without files, in-memory properties).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "quiet_stream_reports.h"
#include "tarvo/io/istream.h"
#include "verdel/model/game.h"
#include "verdel/model/saved_game_stream.h"
#include "verdel/support/game_surroundings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quiet_stream_reports();
    static GameSurroundings surroundings;
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
    tarvo::io::IStream stream(&buffer);
    try {
        stream.read_header();
        tarvo::verdel::Game game;
        tarvo::verdel::read_game(stream, game);
    } catch (const std::exception&) {
        // Stream failures, newer records and unknown classes end the read.
    }
    return 0;
}
