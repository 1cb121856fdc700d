#include "vexlo/gui/shortened_text.h"

#include <cstdint>
#include <vector>

#include "kavo/graphics/font.h"

namespace tarvo::vexlo {

std::wstring shortened_to_width(Kavo::Font& font, const std::wstring& text, int width) {
    if (text.empty() || font.StringWidth(text) <= width)
        return text;
    // Each head's width with "..." after it, from the kerned widths of its characters added up, in
    // one pass: measuring every head whole, one character shorter each time, took time growing with
    // the square of the text's length (a name of 100,000 characters held the start for minutes).
    const auto ellipsis_after = [&](wchar_t last) {
        return int64_t(font.CharWidthKern(L'.', last)) + 2 * int64_t(font.CharWidthKern(L'.', L'.'));
    };
    std::vector<int64_t> head_width(text.size());
    int64_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        head_width[i] = sum; // the width of the first i characters
        sum += font.CharWidthKern(text[i], i == 0 ? 0 : text[i - 1]);
    }
    size_t kept = text.size() - 1;
    while (kept > 0 && head_width[kept] + ellipsis_after(text[kept - 1]) > width)
        --kept;
    // A font whose string widths are not its characters' added up is held to its own measure.
    std::wstring line = text.substr(0, kept) + L"...";
    while (kept > 0 && font.StringWidth(line) > width) {
        --kept;
        line = text.substr(0, kept) + L"...";
    }
    return line;
}

} // namespace tarvo::vexlo
