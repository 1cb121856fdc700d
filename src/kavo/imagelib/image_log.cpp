/*
 * Joins a reader's name and its reason into one line on the "ImageLib" warning channel.
 */
#include "kavo/imagelib/image_log.h"

#include "kavo/log_line.h"

#include <string>

namespace ImageLib {

void LogRefusal(std::string_view reader, std::string_view why) {
    Kavo::LogLine("ImageLib", std::string(reader) + ": " + std::string(why));
}

} // namespace ImageLib
