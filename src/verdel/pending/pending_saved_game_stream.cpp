// Plain stand-in bodies until the saved game stream is built.
#include "verdel/model/game.h"

namespace tarvo::verdel {

void write_game(io::OStream&, const Game&) {}
void read_game(io::IStream&, Game&) {}

} // namespace tarvo::verdel
