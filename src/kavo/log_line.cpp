#include "kavo/log_line.h"

#include <cstdio>

namespace Kavo {

void LogLine(std::string_view channel, std::string_view text) {
    std::fprintf(stderr, "[%.*s] warning: %.*s\n", int(channel.size()), channel.data(),
                 int(text.size()), text.data());
}

} // namespace Kavo
