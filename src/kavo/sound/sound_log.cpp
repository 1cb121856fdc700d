#include "kavo/sound/sound_log.h"

#include <cstdio>

namespace Kavo {

void SoundLogError(std::string_view text) {
    std::fprintf(stderr, "[kavo.sound] error: %.*s\n", int(text.size()), text.data());
}

} // namespace Kavo
