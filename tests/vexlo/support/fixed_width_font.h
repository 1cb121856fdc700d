#pragma once
// A font for layout tests: every character 10 pixels wide, but "V" after
// "A" kerned 3 pixels closer; ascent 15, height 20, 4 pixels between lines.
// Records each string drawn as "x,y text alpha"; with `paint` set it also
// fills each character's cell in the string's colour, so drawn pixels can be read.
#include <sstream>
#include <string>
#include <vector>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"

class FixedWidthFont : public Kavo::Font {
public:
    std::vector<std::string> drawn;
    bool paint = false;

    FixedWidthFont() {
        mAscent = 15;
        mHeight = 20;
        mLineSpacingOffset = 4;
    }
    int CharWidthKern(wchar_t c, wchar_t prev) override { return c == L'V' && prev == L'A' ? 7 : 10; }
    int CharWidth(wchar_t) override { return 10; }
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i)
            width += CharWidthKern(text[i], i ? text[i - 1] : 0);
        return width;
    }
    void DrawString(Kavo::Graphics* g, int x, int y, const std::wstring& text, const Kavo::Color& color,
                    const Kavo::Rect&) override {
        std::ostringstream out;
        out << x << "," << y << " " << std::string(text.begin(), text.end()) << " " << color.mAlpha;
        drawn.push_back(out.str());
        if (!paint)
            return;
        g->SetColor(color);
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
    }
    Kavo::Font* Duplicate() override { return new FixedWidthFont(*this); }
};
