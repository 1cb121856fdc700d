/*
 * Formats a wide message through VFormatW, narrows it and hands it to the platform's debug output
 * in one call.
 */
#include "kavo/debug_print.h"

#include "kavo/common.h"
#include "platform/debug_output.h"

#include <cstdarg>

namespace Kavo {

void DebugPrint(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = VFormatW(format, args);
    va_end(args);
    platform::output_debug_string(WStringToString(text));
}

} // namespace Kavo
