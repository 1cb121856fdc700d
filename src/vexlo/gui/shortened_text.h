#pragma once
// A text cut to a width for one line: names and titles that came longer than
// the place shown for them.
#include <string>

namespace Kavo {
class Font;
}

namespace tarvo::vexlo {

// The text when it fits the width in the font; else its longest head that
// fits with "..." after it ("..." alone when no head does).
std::wstring shortened_to_width(Kavo::Font& font, const std::wstring& text, int width);

} // namespace tarvo::vexlo
