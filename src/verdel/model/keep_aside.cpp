#include "verdel/model/keep_aside.h"

#include "platform/file_system.h"

namespace tarvo::verdel {

std::string keep_aside(const std::string& path) {
    std::string bad = path + ".bad";
    if (!platform::replace_file(path, bad))
        return {};
    return bad;
}

} // namespace tarvo::verdel
