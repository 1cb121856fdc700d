#include "verdel/model/keep_aside.h"

#include "platform/file_system.h"

namespace tarvo::verdel {

namespace {

std::string bad_name(const std::string& path) { return path + ".bad"; }

} // namespace

std::string keep_aside(const std::string& path) {
    std::string bad = bad_name(path);
    // A rename moves the bytes already on the disk: nothing new needs flushing first.
    if (!platform::replace_file(path, bad))
        return {};
    return bad;
}

std::string keep_aside_until_replaced(const std::string& path) {
    std::string bad = bad_name(path);
    if (platform::link_file(path, bad))
        return bad;
    return keep_aside(path);
}

} // namespace tarvo::verdel
