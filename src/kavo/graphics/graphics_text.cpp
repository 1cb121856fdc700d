/*
 * Writes strings that may carry inline colour escapes, on one line or wrapped to a rectangle.
 * WriteString splits the text at escapes and hands each stretch to DrawPendingRun, which draws and
 * measures it. WriteWordWrapped finds the line breaks and passes each line through
 * WriteStringClamped. Escapes change mColor as they are met, so a colour carries on into the next
 * wrapped line until WriteWordWrapped restores the caller's.
 */
#include <string>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"

namespace Kavo {
namespace {

constexpr wchar_t kEscape = L'^';
constexpr int kEscapeLength = 8; // caret, six colour characters, one more not looked at

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return 0;
}

// The packed colour a "^xxxxxx^" escape starting at `at` names.
int EscapeColor(const std::wstring& text, size_t at, int oldColor) {
    // The caller must have checked that six characters follow the caret. No hex digit is an `o`,
    // so that letter alone tells "oldclr" from a number; "^ff0000^" gives 0xFF0000.
    if (text[at + 1] == L'o')
        return text.compare(at + 1, 6, L"oldclr") == 0 ? oldColor : 0;
    int color = 0;
    for (size_t i = at + 1; i < at + 7; ++i)
        color = color * 16 + HexDigit(text[i]);
    return color;
}

// Text runs are short and rebuilt for every string: one buffer per thread keeps them off the heap.
std::wstring& RunBuffer() {
    thread_local std::wstring run;
    return run;
}

} // namespace

// `width` is both the pen offset of this run and the running total, so the run is drawn before its
// own width is added.
void Graphics::DrawPendingRun(std::wstring& run, int x, int y, bool draw, int& width) {
    if (run.empty())
        return;
    if (draw)
        DrawString(run, x + width, y);
    width += mFont->StringWidth(run);
    run.clear();
}

int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justify, bool draw, int start,
                          int count, int oldColor) {
    if (mFont == nullptr)
        return 0;
    if (start < 0)
        start = 0;
    // Resolved before the measuring call and before an escape can change mColor, so "oldclr" means
    // the colour at entry.
    if (oldColor == -1)
        oldColor = static_cast<int>(mColor.ToInt());
    // Justified text is measured first by a call that draws nothing. With a width of 100 and text
    // 40 wide, centring (0) moves x by 30 and right alignment (1) by 60.
    if (draw && (justify == 0 || justify == 1)) {
        int measured = WriteString(text, x, y, width, -1, false, start, count, oldColor);
        x += justify == 0 ? (width - measured) / 2 : width - measured;
    }
    const size_t size = text.size();
    size_t end = size;
    // A negative count, or one reaching past the end, means the rest of the text.
    if (count >= 0 && static_cast<size_t>(start) + static_cast<size_t>(count) <= size)
        end = static_cast<size_t>(start) + static_cast<size_t>(count);

    std::wstring& run = RunBuffer();
    run.clear();
    int written = 0;
    for (size_t i = static_cast<size_t>(start); i < end; ++i) {
        wchar_t c = text[i];
        if (!mWriteColoredString || c != kEscape) {
            run.push_back(c);
            continue;
        }
        if (i + 1 < end && text[i + 1] == kEscape) {
            run.push_back(kEscape);
            ++i;
            continue;
        }
        // An escape cut off by the end of the range stops the output; its remains are not drawn as
        // text.
        if (end - i < static_cast<size_t>(kEscapeLength))
            break;
        int color = EscapeColor(text, i, oldColor);
        // The run collected so far goes out before mColor changes, or it would take the new
        // colour.
        DrawPendingRun(run, x, y, draw, written);
        if (draw)
            mColor = Color((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, mColor.mAlpha);
        i += kEscapeLength - 1;
    }
    DrawPendingRun(run, x, y, draw, written);
    return written;
}

int Graphics::WriteStringClamped(const std::wstring& text, int x, int y, int width, int justify, bool draw, int start,
                                 int count, int limit, int oldColor) {
    // With a limit of 15, start 10 and count 8 leave 5 characters. The -1 means the limit left
    // nothing, which a width of 0 could not tell apart from an empty line.
    if (start + count > limit) {
        count = limit - start;
        if (count <= 0)
            return -1;
    }
    return WriteString(text, x, y, width, justify, draw, start, count, oldColor);
}

int Graphics::WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing, int justify, int length) {
    if (mFont == nullptr)
        return 0;
    const Color savedColor = mColor;
    // Opaque colours lose their alpha byte so that opaque white does not read as "no old colour".
    int oldColor = static_cast<int>(mColor.ToInt());
    if (mColor.mAlpha == 255)
        oldColor &= 0x00FFFFFF;
    const int size = static_cast<int>(text.size());
    if (length < 0)
        length = size;

    int offsetY = mFont->GetAscent() - mFont->GetAscentPadding();
    if (lineSpacing == -1)
        lineSpacing = mFont->GetLineSpacing();

    int lineStart = 0;
    int lineWidth = 0;
    int breakPos = -1;
    wchar_t prev = 0;
    wchar_t lastWalked = 0;
    int i = 0;
    while (i < size) {
        wchar_t c = text[i];
        lastWalked = c;
        if (mWriteColoredString && c == kEscape) {
            if (i + 1 >= size || text[i + 1] != kEscape) {
                // Escapes add no width. The jump may pass the end of the text, which just ends the
                // loop.
                i += kEscapeLength;
                continue;
            }
            ++i; // two carets measure as one
        } else if (c == L' ') {
            breakPos = i;
        } else if (c == L'\n') {
            breakPos = i;
            // Pushes the width over the limit so that the overflow handling below ends the line
            // here.
            lineWidth = rect.mWidth + 1;
        }
        lineWidth += mFont->CharWidthKern(c, prev);
        prev = c;

        if (lineWidth <= rect.mWidth) {
            ++i;
            continue;
        }
        if (breakPos == -1) {
            int lineEnd = i > lineStart ? i : lineStart + 1; // at least one character a line
            int result = WriteStringClamped(text, rect.mX, rect.mY + offsetY, rect.mWidth, justify, true, lineStart,
                                            lineEnd - lineStart, length, oldColor);
            if (result == -1)
                break;
            i = lineEnd;
        } else {
            // Lines outside the clip rectangle are not drawn, but offsetY still advances, so the
            // returned height does not depend on the clip.
            int lineY = static_cast<int>(static_cast<float>(rect.mY + offsetY) + mTransY);
            if (lineY >= mClipRect.mY && lineY < mClipRect.mY + mClipRect.mHeight + lineSpacing)
                WriteStringClamped(text, rect.mX, rect.mY + offsetY, rect.mWidth, justify, true, lineStart,
                                   breakPos - lineStart, length, oldColor);
            // Characters after the break are measured again for the next line. Further spaces are
            // swallowed after a space, but kept as indentation after a newline.
            i = breakPos + 1;
            if (text[breakPos] != L'\n')
                while (i < size && text[i] == L' ')
                    ++i;
        }
        lineStart = i;
        lineWidth = 0;
        prev = 0;
        breakPos = -1;
        offsetY += lineSpacing;
    }

    if (lineStart < size) {
        if (WriteStringClamped(text, rect.mX, rect.mY + offsetY, rect.mWidth, justify, true, lineStart,
                               size - lineStart, length, oldColor) >= 0)
            offsetY += lineSpacing;
    } else if (lastWalked == L'\n') {
        // A final newline counts as an empty line: "a\n" is two lines high.
        offsetY += lineSpacing;
    }
    mColor = savedColor;
    // offsetY is one line too far by now. With a first offset of 8, spacing 14, descent 3 and
    // three lines, 3 + 50 - 14 gives 39.
    return mFont->GetDescent() + offsetY - lineSpacing;
}

int Graphics::GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing) {
    // A separate context without an image runs the wrapping itself, leaving this one's colour
    // untouched.
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, -1);
}

} // namespace Kavo
