#pragma once
// Printing to the debugger's output.

namespace Kavo {

// Formats like StrFormatW and narrows byte for unit, so text with a character
// above 255 prints as nothing.
void DebugPrint(const wchar_t* format, ...);

} // namespace Kavo
