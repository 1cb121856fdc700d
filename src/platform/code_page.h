#pragma once
// The one converter between the system's "ANSI" code page (Windows-1251) and
// Unicode. Wide strings hold UTF-16 code units, one per wchar_t (so a
// character outside the BMP is two elements, as in the files we read and write).
// UTF-8 is used only at the operating-system boundary.
#include <string>
#include <string_view>

namespace platform::cp1251 {

// The Unicode unit of a code-page byte. The byte 0x98, unassigned in the code
// page, maps to U+0098 so that every byte round-trips.
char16_t to_unit(unsigned char byte);
// The code-page byte of a UTF-16 unit, or -1 when the code page has none.
int from_unit(char16_t unit);

constexpr char unmappable = '?';

std::wstring to_wide(std::string_view narrow);
// The same for code-page bytes held one per wide character, each below 0x100.
std::wstring to_wide(std::wstring_view bytes);
// Units the code page cannot hold become '?'; `lossy` (when given) says whether any did.
std::string to_narrow(std::wstring_view wide, bool* lossy = nullptr);

// Boundary conversions for paths, titles, message boxes and the clipboard.
std::string to_utf8(std::string_view narrow);
// Characters the code page cannot hold (and invalid UTF-8 bytes) become '?'.
std::string from_utf8(std::string_view utf8, bool* lossy = nullptr);

// UTF-16 units (as held in a wide string) to and from UTF-8; unpaired
// surrogates and invalid bytes become U+FFFD.
std::string wide_to_utf8(std::wstring_view wide);
std::wstring utf8_to_wide(std::string_view utf8);

} // namespace platform::cp1251
