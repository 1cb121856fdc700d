// fontbake: makes a bitmap font of this system's format from a TrueType face, or from pictures.
//
//   fontbake [--outline R | --shadow DX,DY] [--leading L] [--sheet-width W] FACE PIXELS OUT
//   fontbake --pictures OUT CHAR=PNG...
//
// Renders Latin-1 (U+0020-U+007E, U+00A0-U+00FF) and the Cyrillic block (U+0400-U+04FF, the
// characters the face has) at PIXELS pixels per em, packs the glyphs into one sheet, OUT.png
// (white, the coverage in alpha), and writes OUT.txt, the descriptor, in UTF-16: a main layer with
// the face's kerning pairs and, when asked, a black layer drawn under it, either an outline of
// R pixels (its own glyphs in the same sheet) or a half-transparent shadow offset by DX, DY.
// --leading L makes the line L pixels taller than its glyphs, half above and half below, so that
// lines stacked at the font's height stand apart while a text centred in a box stays where it was:
// the ascent grows by the upper half and the space's empty cell reaches down to the line's foot.
// With --pictures, each character (one Latin-1 letter) draws its picture: the picture's alpha is
// the glyph's coverage, so it takes the text's colour like any letter; the pictures stand on the
// baseline, the tallest one's height is the ascent and each advances by its width and a pixel.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kavo/imagelib/image_lib.h"
#include "platform/fonts/face_renderer.h"
#include "platform/host_path.h"

namespace {

struct Options {
    std::string face;
    int pixels = 0;
    std::string out;
    int outline = 0;
    int leading = 0;
    bool shadow = false;
    int shadowX = 1;
    int shadowY = 1;
    int sheetWidth = 256;
};

// A glyph's coverage and where it went in the sheet.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
    int sheetX = 0;
    int sheetY = 0;
};

struct BakedChar {
    char32_t code = 0;
    platform::fonts::Glyph metrics;
    Bitmap main;
    Bitmap outline;
};

constexpr int kPadding = 1;

int Usage() {
    std::fprintf(stderr, "usage: fontbake [--outline R | --shadow DX,DY] [--leading L] [--sheet-width W] FACE PIXELS OUT\n"
                         "       fontbake --pictures OUT CHAR=PNG...\n");
    return 2;
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -100000 || value > 100000)
        return false;
    out = static_cast<int>(value);
    return true;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--outline" && i + 1 < argc) {
            if (!ParseInt(argv[++i], options.outline) || options.outline < 1 || options.outline > 8)
                return std::nullopt;
        } else if (arg == "--shadow" && i + 1 < argc) {
            const std::string value = argv[++i];
            const size_t comma = value.find(',');
            if (comma == std::string::npos || !ParseInt(value.substr(0, comma).c_str(), options.shadowX) ||
                !ParseInt(value.substr(comma + 1).c_str(), options.shadowY))
                return std::nullopt;
            options.shadow = true;
        } else if (arg == "--leading" && i + 1 < argc) {
            if (!ParseInt(argv[++i], options.leading) || options.leading < 0 || options.leading > 64)
                return std::nullopt;
        } else if (arg == "--sheet-width" && i + 1 < argc) {
            if (!ParseInt(argv[++i], options.sheetWidth) || options.sheetWidth < 16 || options.sheetWidth > 4096)
                return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || !ParseInt(positional[1].c_str(), options.pixels) || options.pixels < 4 ||
        options.pixels > 256 || (options.shadow && options.outline != 0))
        return std::nullopt;
    options.face = positional[0];
    options.out = positional[2];
    return options;
}

// The coverage grown by `radius` pixels on every side: each pixel takes the largest coverage
// within a disc around it.
Bitmap Dilate(const Bitmap& glyph, int radius) {
    Bitmap grown;
    grown.width = glyph.width + 2 * radius;
    grown.height = glyph.height + 2 * radius;
    grown.coverage.assign(static_cast<size_t>(grown.width) * grown.height, 0);
    for (int y = 0; y < grown.height; ++y)
        for (int x = 0; x < grown.width; ++x) {
            uint8_t best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x - radius + dx;
                    const int sy = y - radius + dy;
                    if (dx * dx + dy * dy > radius * radius + radius || sx < 0 || sy < 0 || sx >= glyph.width ||
                        sy >= glyph.height)
                        continue;
                    best = std::max(best, glyph.coverage[static_cast<size_t>(sy) * glyph.width + sx]);
                }
            grown.coverage[static_cast<size_t>(y) * grown.width + x] = best;
        }
    return grown;
}

// Shelf packing, left to right and top to bottom; returns the sheet height.
int Pack(std::vector<Bitmap*>& bitmaps, int sheetWidth) {
    int x = kPadding;
    int y = kPadding;
    int rowHeight = 0;
    for (Bitmap* bitmap : bitmaps) {
        if (x + bitmap->width + kPadding > sheetWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        bitmap->sheetX = x;
        bitmap->sheetY = y;
        x += bitmap->width + kPadding;
        rowHeight = std::max(rowHeight, bitmap->height);
    }
    return y + rowHeight + kPadding;
}

// A descriptor string of the characters; double quotes where a single quote is among them. Null
// when both quote characters are (such a pair is left out).
std::optional<std::u16string> Quoted(const std::u16string& text) {
    const bool hasSingle = text.find(u'\'') != std::u16string::npos;
    const bool hasDouble = text.find(u'"') != std::u16string::npos;
    if (hasSingle && hasDouble)
        return std::nullopt;
    const char16_t quote = hasSingle ? u'"' : u'\'';
    std::u16string out(1, quote);
    for (char16_t c : text) {
        if (c == u'\\')
            out += u'\\';
        out += c;
    }
    out += quote;
    return out;
}

std::u16string Number(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

class DescriptorWriter {
public:
    void Line(const std::u16string& line) { mText += line + u"\n"; }
    void Define(const std::u16string& name, const std::vector<std::u16string>& items) {
        std::u16string line = u"Define " + name + u" (";
        for (size_t i = 0; i < items.size(); ++i)
            line += (i == 0 ? u"" : i % 16 == 0 ? u",\n    " : u", ") + items[i];
        Line(line + u");");
    }
    bool Save(const std::string& hostPath) const {
        std::ofstream file(hostPath, std::ios::binary);
        file.write("\xFF\xFE", 2);
        for (char16_t c : mText) {
            const char bytes[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            file.write(bytes, 2);
        }
        return static_cast<bool>(file.flush());
    }

private:
    std::u16string mText;
};

std::u16string Rect(int x, int y, int width, int height) {
    return u"(" + Number(x) + u", " + Number(y) + u", " + Number(width) + u", " + Number(height) + u")";
}

std::u16string Pair(int x, int y) { return u"(" + Number(x) + u", " + Number(y) + u")"; }

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Packs the glyphs into OUT.png and writes the descriptor OUT.txt; the face, when there is one,
// gives the kerning pairs.
int WriteFont(std::vector<BakedChar>& chars, const Options& options, int ascent, const std::string& title,
              platform::fonts::FaceRenderer* face) {
    std::vector<Bitmap*> bitmaps;
    for (BakedChar& baked : chars) {
        if (baked.main.width > 0 && baked.main.height > 0)
            bitmaps.push_back(&baked.main);
        if (baked.outline.width > 0)
            bitmaps.push_back(&baked.outline);
    }
    const int sheetHeight = Pack(bitmaps, options.sheetWidth);
    auto pixels = ImageLib::AllocatePixels(options.sheetWidth, sheetHeight);
    if (!pixels) {
        std::fprintf(stderr, "fontbake: the glyphs do not fit a sheet %d pixels wide\n", options.sheetWidth);
        return 1;
    }
    ImageLib::Image sheet(options.sheetWidth, sheetHeight, std::move(pixels));
    std::fill_n(sheet.GetBits(), static_cast<size_t>(sheet.mWidth) * sheet.mHeight, 0x00FFFFFFu);
    for (const Bitmap* bitmap : bitmaps)
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x)
                sheet.GetBits()[static_cast<size_t>(bitmap->sheetY + y) * sheet.mWidth + bitmap->sheetX + x] =
                    uint32_t(bitmap->coverage[static_cast<size_t>(y) * bitmap->width + x]) << 24 | 0x00FFFFFF;
    const std::string sheetPath = options.out + ".png";
    if (!ImageLib::WritePNGImage(platform::narrow_path(sheetPath), sheet)) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", sheetPath.c_str());
        return 1;
    }

    // Character lists, side by side with their values.
    std::vector<std::u16string> allChars, widths, glyphChars, rects, offsets, outlineRects, outlineOffsets;
    ascent += options.leading / 2;
    int foot = 0;
    bool emptySpace = false;
    for (const BakedChar& baked : chars) {
        if (baked.code == U' ' && (baked.main.width == 0 || baked.main.height == 0))
            emptySpace = true;
        const std::u16string quoted = *Quoted(std::u16string(1, static_cast<char16_t>(baked.code)));
        allChars.push_back(quoted);
        widths.push_back(Number(baked.metrics.advance));
        if (baked.main.width == 0 || baked.main.height == 0)
            continue;
        glyphChars.push_back(quoted);
        rects.push_back(Rect(baked.main.sheetX, baked.main.sheetY, baked.main.width, baked.main.height));
        offsets.push_back(Pair(baked.metrics.left, ascent - baked.metrics.top));
        foot = std::max(foot, ascent - baked.metrics.top + baked.main.height + options.outline);
        if (options.outline > 0) {
            outlineRects.push_back(
                Rect(baked.outline.sheetX, baked.outline.sheetY, baked.outline.width, baked.outline.height));
            outlineOffsets.push_back(
                Pair(baked.metrics.left - options.outline, ascent - baked.metrics.top - options.outline));
        }
    }
    if (options.leading > 0) {
        if (!emptySpace) {
            std::fprintf(stderr, "fontbake: --leading needs an empty space character\n");
            return 1;
        }
        // The sheet's corner pixel lies in the packing's margin: transparent.
        const int line = foot + options.leading - options.leading / 2;
        glyphChars.push_back(*Quoted(u" "));
        rects.push_back(Rect(0, 0, 1, 1));
        offsets.push_back(Pair(0, line - 1));
        if (options.outline > 0) {
            outlineRects.push_back(Rect(0, 0, 1, 1));
            outlineOffsets.push_back(Pair(0, line - 1));
        }
    }
    std::vector<std::u16string> kernPairs, kernOffsets;
    if (face != nullptr && face->has_kerning())
        for (const BakedChar& left : chars)
            for (const BakedChar& right : chars) {
                const int kerning = std::clamp(face->kerning(left.code, right.code), -128, 127);
                const auto pair = Quoted({static_cast<char16_t>(left.code), static_cast<char16_t>(right.code)});
                if (kerning == 0 || !pair)
                    continue;
                kernPairs.push_back(*pair);
                kernOffsets.push_back(Number(kerning));
            }

    DescriptorWriter out;
    out.Line(u"# " + Ascii(title.c_str()) + u" at " + Number(options.pixels) + u" pixels, made by fontbake.");
    out.Line(u"SetDefaultPointSize " + Number(options.pixels) + u";");
    out.Define(u"AllChars", allChars);
    out.Define(u"Widths", widths);
    out.Define(u"GlyphChars", glyphChars);
    out.Define(u"Rects", rects);
    out.Define(u"Offsets", offsets);
    out.Define(u"KernPairs", kernPairs);
    out.Define(u"KernOffsets", kernOffsets);
    const std::u16string sheetName = Ascii(FileNameOf(sheetPath).c_str());
    auto layer = [&](const char* nameText, const std::u16string& rectsName, const std::u16string& offsetsName) {
        const std::u16string name = Ascii(nameText);
        out.Line(u"CreateLayer " + name + u";");
        out.Line(u"LayerSetImage " + name + u" '" + sheetName + u"';");
        out.Line(u"LayerSetPointSize " + name + u" " + Number(options.pixels) + u";");
        out.Line(u"LayerSetAscent " + name + u" " + Number(ascent) + u";");
        out.Line(u"LayerSetCharOffsets " + name + u" GlyphChars " + offsetsName + u";");
        out.Line(u"LayerSetImageMap " + name + u" GlyphChars " + rectsName + u";");
        out.Line(u"LayerSetCharWidths " + name + u" AllChars Widths;");
        if (!kernPairs.empty())
            out.Line(u"LayerSetKerningPairs " + name + u" KernPairs KernOffsets;");
    };
    if (options.outline > 0) {
        out.Define(u"OutlineRects", outlineRects);
        out.Define(u"OutlineOffsets", outlineOffsets);
        layer("Outline", u"OutlineRects", u"OutlineOffsets");
        out.Line(u"LayerSetColorMult Outline (0, 0, 0, 1);");
        out.Line(u"LayerSetBaseOrder Outline -1;");
    }
    layer("Main", u"Rects", u"Offsets");
    if (options.shadow) {
        out.Line(u"CreateLayerFrom Shadow Main;");
        out.Line(u"LayerSetOffset Shadow " + Pair(options.shadowX, options.shadowY) + u";");
        out.Line(u"LayerSetColorMult Shadow (0, 0, 0, 0.5);");
        out.Line(u"LayerSetBaseOrder Shadow -1;");
    }
    const std::string descriptorPath = options.out + ".txt";
    if (!out.Save(descriptorPath)) {
        std::fprintf(stderr, "fontbake: cannot write %s\n", descriptorPath.c_str());
        return 1;
    }
    std::printf("%zu characters, %zu kerning pairs, sheet %d x %d\n", chars.size(), kernPairs.size(), sheet.mWidth,
                sheet.mHeight);
    return 0;
}

// The pictures' glyphs: each picture's alpha is its character's coverage.
int BakePictures(int argc, char** argv) {
    if (argc < 4)
        return Usage();
    Options options;
    options.out = argv[2];
    std::vector<BakedChar> chars;
    int ascent = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 3 || arg[1] != '=' || static_cast<unsigned char>(arg[0]) < 0x21)
            return Usage();
        const std::unique_ptr<ImageLib::Image> picture = ImageLib::GetPNGImage(platform::narrow_path(arg.substr(2)));
        if (!picture || picture->mWidth <= 0 || picture->mHeight <= 0) {
            std::fprintf(stderr, "fontbake: cannot read the picture %s\n", arg.c_str() + 2);
            return 1;
        }
        BakedChar baked;
        baked.code = static_cast<unsigned char>(arg[0]);
        baked.metrics.width = baked.main.width = picture->mWidth;
        baked.metrics.height = baked.main.height = picture->mHeight;
        baked.metrics.top = picture->mHeight;
        baked.metrics.advance = picture->mWidth + 1;
        for (size_t p = 0; p < static_cast<size_t>(picture->mWidth) * picture->mHeight; ++p)
            baked.main.coverage.push_back(static_cast<uint8_t>(picture->GetBits()[p] >> 24));
        ascent = std::max(ascent, picture->mHeight);
        chars.push_back(std::move(baked));
    }
    options.pixels = ascent;
    return WriteFont(chars, options, ascent, "Pictures", nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--pictures")
        return BakePictures(argc, argv);
    const std::optional<Options> parsed = ParseArguments(argc, argv);
    if (!parsed)
        return Usage();
    const Options& options = *parsed;
    auto face = platform::fonts::FaceRenderer::open_file(options.face, options.pixels);
    if (!face) {
        std::fprintf(stderr, "fontbake: cannot read the face %s\n", options.face.c_str());
        return 1;
    }

    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c <= 0x4FF; ++c)
        if ((c <= 0x7E || (c >= 0xA0 && c <= 0xFF) || c >= 0x400) && face->has_glyph(c))
            codes.push_back(c);

    std::vector<BakedChar> chars;
    chars.reserve(codes.size());
    for (char32_t code : codes) {
        BakedChar baked;
        baked.code = code;
        if (!face->render(code, baked.metrics, baked.main.coverage))
            continue;
        baked.main.width = baked.metrics.width;
        baked.main.height = baked.metrics.height;
        if (options.outline > 0 && baked.main.width > 0)
            baked.outline = Dilate(baked.main, options.outline);
        chars.push_back(std::move(baked));
    }
    return WriteFont(chars, options, face->ascent(), face->family_name(), face.get());
}
