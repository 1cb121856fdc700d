#include "kavo/log_line.h"

#include "tarvo/logger.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Kavo {

namespace {

// One warning channel per name, made on first use and kept for the life of the process.
const tarvo::Logger& WarningChannel(std::string_view name) {
    static std::mutex lock;
    static auto* channels = new std::map<std::string, std::unique_ptr<tarvo::Logger>, std::less<>>;
    std::lock_guard guard(lock);
    auto it = channels->find(name);
    if (it == channels->end())
        it = channels
                 ->emplace(std::string(name),
                           std::make_unique<tarvo::Logger>(std::string(name), tarvo::Logger::warning_flag))
                 .first;
    return *it->second;
}

} // namespace

void LogLine(std::string_view channel, std::string_view text) { WarningChannel(channel).entry() << text << std::endl; }

} // namespace Kavo
