/*
 * Prints a throw site as a prefix, checking each pointer before its first character so null and
 * empty both drop out.
 */
#include "tarvo/source_location.h"

#include <ostream>

namespace tarvo {

std::ostream& operator<<(std::ostream& out, const SourceLocation& location) {
    if (location.file && *location.file)
        out << location.file << '(' << location.line << ") : ";
    if (location.function && *location.function)
        out << location.function << " : ";
    return out;
}

} // namespace tarvo
