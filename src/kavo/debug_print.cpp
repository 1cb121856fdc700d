#include "kavo/debug_print.h"

#include "kavo/common.h"

#include <cstdarg>
#include <cstdio>

namespace Kavo {

void OutputDebugText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void DebugPrint(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = VFormatW(format, args);
    va_end(args);
    OutputDebugText(WStringToString(text));
}

} // namespace Kavo
