/*
 * Writes each error text as its own entry through one logger shared by all callers.
 */
#include "kavo/sound/sound_log.h"

#include "tarvo/logger.h"

namespace Kavo {

namespace {
tarvo::Logger sound_error_channel("kavo.sound", tarvo::Logger::error_flag);
} // namespace

void SoundLogError(std::string_view text) { sound_error_channel.entry() << text << std::endl; }

} // namespace Kavo
