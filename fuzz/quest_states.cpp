// Reads arbitrary bytes as a town's saved quests, under the default mask or
// with failures let through (the first byte picks), then writes what was read.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tarvo/exception.h"
#include "vexlo/quests/quest_states.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::stringbuf in_buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), std::ios_base::in);
    tarvo::io::IStream in(&in_buffer);
    if (data[0] & 1)
        in.set_exceptions(0);
    tarvo::vexlo::quests::QuestMap map;
    try {
        tarvo::vexlo::quests::read_quest_states(in, map);
    } catch (const tarvo::Exception&) {}
    std::stringbuf out_buffer(std::ios_base::out);
    tarvo::io::OStream out(&out_buffer);
    tarvo::vexlo::quests::write_quest_states(out, map);
    return 0;
}
