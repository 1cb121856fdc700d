// Reads arbitrary bytes as a saved game: the object-stream header, then one
// game record into a game built empty for loading, in the surroundings the
// game's tests use (an application without files, in-memory properties, an
// empty skin).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "tarvo/io/istream.h"
#include "vexlo/resources/skin.h"
#include "verdel/model/game.h"
#include "verdel/model/resource_manager.h"
#include "verdel/model/saved_game_stream.h"
#include "verdel/support/game_surroundings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once: pests read from a save take their pictures from the skin, as in the game. The
    // names of the pictures asked for are not kept: no input reads them.
    static GameSurroundings surroundings;
    static const bool prepared = [] {
        tarvo::vexlo::create_skin();
        surroundings.app.record_requests = false;
        return true;
    }();
    (void)prepared;
    {
        // Properties and pictures a save names are made on demand; each input starts from none, so
        // its run depends on nothing before it and leaves the heap as it found it.
        InMemoryPropertyManagers properties;
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
        tarvo::io::IStream stream(&buffer);
        try {
            stream.read_header();
            tarvo::verdel::Game game;
            tarvo::verdel::read_game(stream, game);
        } catch (const std::exception&) {
            // Stream failures, newer records and unknown classes end the read.
        }
        tarvo::verdel::ResourceManager::set_instance(nullptr);
    }
    surroundings.managers.install();
    return 0;
}
