#include "vexlo/gui/shortened_text.h"

#include "kavo/graphics/font.h"

namespace tarvo::vexlo {

std::wstring shortened_to_width(Kavo::Font& font, const std::wstring& text, int width) {
    std::wstring line = text;
    size_t kept = text.size();
    while (font.StringWidth(line) > width && kept > 0) {
        --kept;
        line = text.substr(0, kept) + L"...";
    }
    return line;
}

} // namespace tarvo::vexlo
