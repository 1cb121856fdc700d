/*
 * Turns drawing calls into lines of text that a test can compare with expected strings. The
 * image's overrides format their arguments through shared helpers and append to one list in call
 * order; they draw no pixels and leave the source image out of the line. The font keeps a list of
 * its own and measures text by plain arithmetic, so expected layouts can be worked out by hand.
 * Both lists grow until the test clears them.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image.h"

namespace KavoTest {

// The last two numbers are width and height, not the right and bottom edges.
inline std::string Str(const Kavo::Rect& r) {
    std::ostringstream out;
    out << "(" << r.mX << "," << r.mY << "," << r.mWidth << "," << r.mHeight << ")";
    return out.str();
}

// An image that records each drawing operation it receives as one line of text.
class RecordingImage : public Kavo::Image {
public:
    std::vector<std::string> mCalls;

    RecordingImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }

    // Colour and mode are left out of the fill, outline and line records, so tests cannot tell
    // such calls apart by them.
    void FillRect(const Kavo::Rect& r, const Kavo::Color&, int) override { Add("FillRect", Str(r)); }
    void DrawRect(const Kavo::Rect& r, const Kavo::Color&, int) override { Add("DrawRect", Str(r)); }
    void DrawLine(double x1, double y1, double x2, double y2, const Kavo::Color&, int) override {
        std::ostringstream out;
        // Default stream formatting gives six significant digits: 1.0 is written as 1, and a third
        // as 0.333333.
        out << x1 << "," << y1 << "," << x2 << "," << y2;
        Add("DrawLine", out.str());
    }
    void Blt(Kavo::Image*, int x, int y, const Kavo::Rect& src, const Kavo::Color& c, int mode) override {
        // Col() begins with its own space, so none is added before it here.
        Add("Blt", Pos(x, y) + " " + Str(src) + Col(c, mode));
    }
    void BltMirror(Kavo::Image*, int x, int y, const Kavo::Rect& src, const Kavo::Color& c, int mode) override {
        Add("BltMirror", Pos(x, y) + " " + Str(src) + Col(c, mode));
    }
    void BltF(Kavo::Image*, float x, float y, const Kavo::Rect& src, const Kavo::Rect& clip, const Kavo::Color& c,
              int mode) override {
        Add("BltF", Pos(x, y) + " " + Str(src) + " clip" + Str(clip) + Col(c, mode));
    }
    void BltRotated(Kavo::Image*, float x, float y, const Kavo::Rect& src, const Kavo::Rect& clip, const Kavo::Color& c,
                    int mode, double angle, float cx, float cy) override {
        std::ostringstream out;
        out << " a" << angle << " c" << cx << "," << cy;
        Add("BltRotated", Pos(x, y) + " " + Str(src) + " clip" + Str(clip) + Col(c, mode) + out.str());
    }
    void StretchBlt(Kavo::Image*, const Kavo::Rect& dest, const Kavo::Rect& src, const Kavo::Rect& clip,
                    const Kavo::Color& c, int mode, bool fast) override {
        // The suffix appears only when the flag is set; a line without it records a call with fast
        // false.
        Add("StretchBlt", Str(dest) + " " + Str(src) + " clip" + Str(clip) + Col(c, mode) + (fast ? " fast" : ""));
    }
    void StretchBltMirror(Kavo::Image*, const Kavo::Rect& dest, const Kavo::Rect& src, const Kavo::Rect& clip,
                          const Kavo::Color& c, int mode, bool fast) override {
        Add("StretchBltMirror",
            Str(dest) + " " + Str(src) + " clip" + Str(clip) + Col(c, mode) + (fast ? " fast" : ""));
    }
    void BltMatrix(Kavo::Image*, float x, float y, const Kavo::Matrix3& m, const Kavo::Rect& clip, const Kavo::Color& c,
                   int mode, const Kavo::Rect& src, bool blend) override {
        std::ostringstream out;
        // Only the first two rows of the matrix are written; a difference in the third does not
        // show.
        out << " m" << m.m00 << "," << m.m01 << "," << m.m02 << "," << m.m10 << "," << m.m11 << "," << m.m12;
        Add("BltMatrix",
            Pos(x, y) + " " + Str(src) + " clip" + Str(clip) + Col(c, mode) + out.str() + (blend ? " blend" : ""));
    }
    void BltTrianglesTex(Kavo::Image*, const Kavo::TriVertex (*)[3], int count, const Kavo::Rect& clip,
                         const Kavo::Color& c, int mode, float ox, float oy, bool blend) override {
        std::ostringstream out;
        // The vertices are not read, so different triangles with the same count, offset, clip,
        // colour, mode and blend give the same line.
        out << " n" << count;
        Add("BltTrianglesTex", Pos(ox, oy) + " clip" + Str(clip) + Col(c, mode) + out.str() + (blend ? " blend" : ""));
    }

private:
    template <typename T>
    static std::string Pos(T x, T y) {
        std::ostringstream out;
        out << x << "," << y;
        return out.str();
    }
    static std::string Col(const Kavo::Color& c, int mode) {
        std::ostringstream out;
        // The hex has no leading zeros, so a value of 0x0000FF00 reads #ff00. Mode 0 adds nothing,
        // while mode 1 adds " mode1".
        out << " #" << std::hex << c.ToInt() << std::dec << (mode != 0 ? " mode" + std::to_string(mode) : "");
        return out.str();
    }
    void Add(const std::string& name, const std::string& args) { mCalls.push_back(name + " " + args); }
};

// A fixed-width font: every character 10 pixels wide, ascent 8, height 12, two extra pixels between
// lines. Records what it draws, with the colour, as "x,y text #colour".
class FixedFont : public Kavo::Font {
public:
    std::vector<std::string> mDrawn;

    FixedFont() {
        mAscent = 8;
        mHeight = 12;
        mLineSpacingOffset = 2;
    }

    // Counts wchar_t elements: "abc" is 30 wide and an empty string 0.
    int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Kavo::Graphics*, int x, int y, const std::wstring& text, const Kavo::Color& color,
                    const Kavo::Rect&) override {
        std::ostringstream out;
        // Each wchar_t is narrowed to a char, so expected strings should keep to ASCII. std::hex
        // comes after the coordinates, which therefore stay decimal.
        out << x << "," << y << " " << std::string(text.begin(), text.end()) << " #" << std::hex << color.ToInt();
        mDrawn.push_back(out.str());
    }
    // The copy starts with the lines drawn so far and then keeps its own list, so text drawn
    // through it does not show in the original's mDrawn.
    Kavo::Font* Duplicate() override { return new FixedFont(*this); }
};

} // namespace KavoTest
