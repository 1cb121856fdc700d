/*
 * Draws text and numbers for a widget on top of the Graphics calls. The centred writers return the
 * rectangle they covered, the string writers turn on coloured text for the length of one call, and
 * the strip writer builds a number out of digit cells cut from an image.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"
#include "kavo/widgets/widget.h"

// The widget's text and number drawing.
namespace Kavo {

// y is the baseline, so the returned rectangle starts one ascent above it. A 50 wide line in a 200
// wide widget starts at x = 75; a line wider than the widget starts at a negative x. With no font
// set, nothing is drawn and the rectangle is empty.
Rect Widget::WriteCenteredLine(Graphics& g, int y, const std::wstring& line) {
    Font* font = g.GetFont();
    if (font == nullptr)
        return Rect();
    int width = font->StringWidth(line);
    int x = (mWidth - width) / 2;
    g.DrawString(line, x, y);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

Rect Widget::WriteCenteredLineColors(Graphics& g, int y, const std::wstring& line, const Color& color,
                                     const Color& shadowColor, const Point& offset) {
    Font* font = g.GetFont();
    if (font == nullptr)
        return Rect();
    int width = font->StringWidth(line);
    int x = (mWidth - width) / 2;
    // The shadow goes first so that the text covers it where they overlap. The text alone is
    // centred, and g keeps the text colour afterwards.
    g.SetColor(shadowColor);
    g.DrawString(line, x + offset.mX, y + offset.mY);
    g.SetColor(color);
    g.DrawString(line, x, y);
    // Covers text and shadow together: an offset of (-2, 3) moves the left edge by -2 and adds 2
    // to the width and 3 to the height.
    return Rect(x + std::min(offset.mX, 0), y + std::min(offset.mY, 0) - font->GetAscent(), width + std::abs(offset.mX),
                font->GetHeight() + std::abs(offset.mY));
}

int Widget::WriteString(Graphics& g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length) {
    // The caller's setting is saved and put back, so coloured text is on for this call alone.
    bool colored = g.mWriteColoredString;
    g.mWriteColoredString = true;
    int written = g.WriteString(text, x, y, width, justification, draw, offset, length);
    g.mWriteColoredString = colored;
    return written;
}

int Widget::WriteWordWrapped(Graphics& g, const Rect& rect, const std::wstring& text, int lineSpacing,
                             int justification) {
    bool colored = g.mWriteColoredString;
    g.mWriteColoredString = true;
    int height = g.WriteWordWrapped(rect, text, lineSpacing, justification);
    g.mWriteColoredString = colored;
    return height;
}

int Widget::GetWordWrappedHeight(Graphics& g, int width, const std::wstring& text, int lineSpacing) {
    return g.GetWordWrappedHeight(width, text, lineSpacing);
}

int Widget::GetNumDigits(int number) {
    int digits = 1;
    // power is 64 bits wide because it must pass the largest int: for 2147483647 it ends at
    // 10000000000. Zero and negative numbers count as one digit.
    for (int64_t power = 10; power <= number; power *= 10)
        ++digits;
    return digits;
}

// The strip holds ten cells of equal width, 0 to 9 from the left. For 305 the divisor starts at
// 100 and yields 3, 0 and 5. Returns the number of digits, not a width.
int Widget::WriteNumberFromStrip(Graphics& g, int number, int x, int y, Image* numberStrip, int spacing) {
    int digitWidth = numberStrip->GetWidth() / 10;
    int digits = GetNumDigits(number);
    int divisor = 1;
    for (int i = 1; i < digits; ++i)
        divisor *= 10;
    for (int i = 0; i < digits; ++i) {
        int digit = number / divisor % 10;
        divisor /= 10;
        int digitX = x + i * (spacing + digitWidth);
        // A fresh copy per digit, so one digit's clip does not narrow the next.
        Graphics clipped(g);
        clipped.ClipRect(digitX, y, digitWidth, numberStrip->GetHeight());
        // Shifts the whole strip left until the wanted cell lies in the clip: with cells 20 wide,
        // a 5 is drawn from digitX - 100.
        clipped.DrawImage(numberStrip, digitX - digit * digitWidth, y);
    }
    return digits;
}

} // namespace Kavo
