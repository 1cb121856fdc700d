#pragma once
// Printing to the debugger. There is no debugger output channel here, so the
// text goes to stderr.
#include <string_view>

namespace Kavo {

void OutputDebugText(std::string_view text);
// Formats like StrFormatW and narrows byte for unit, so text with a character
// above 255 prints as nothing.
void DebugPrint(const wchar_t* format, ...);

} // namespace Kavo
