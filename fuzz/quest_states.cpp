// Reads arbitrary bytes as a town's saved quests, under the default mask or
// with failures let through (the first byte picks), then writes what was read.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tarvo/exception.h"
#include "tarvo/io/stream_log.h"
#include "tarvo/report_throw.h"
#include "tarvo/vexlo/quests/quest_states.h"

namespace {

void ignore_log(std::string_view, tarvo::io::LogLevel, std::string_view) {}
void ignore_report(std::string_view, std::string_view) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        tarvo::io::set_stream_log_sink(&ignore_log);
        tarvo::set_throw_report_sink(&ignore_report);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    std::stringbuf in_buffer(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), std::ios_base::in);
    tarvo::io::IStream in(&in_buffer);
    if (data[0] & 1) in.set_exceptions(0);
    tarvo::vexlo::quests::QuestMap map;
    try {
        tarvo::vexlo::quests::read_quest_states(in, map);
    } catch (const tarvo::Exception&) {
    }
    std::stringbuf out_buffer(std::ios_base::out);
    tarvo::io::OStream out(&out_buffer);
    tarvo::vexlo::quests::write_quest_states(out, map);
    return 0;
}
