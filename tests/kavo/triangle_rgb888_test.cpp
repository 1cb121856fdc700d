// Routines for 32-bit RGB destinations: the worked values of each family, each
// drawn through a real triangle whose pixels all see the same inputs. Every
// written pixel gets the alpha byte 0xFF; the destination's is never read.
#include "rasterizer_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace rastertest;
using Case = PixelCase<uint32_t>;

// Passed as the tint in the rows below, not as a vertex colour. Tints list alpha first, so {255,
// 255, 0, 0} is opaque red.
const Kavo::RasterColor kOpaqueWhiteVertex = kOpaqueWhite;
constexpr uint32_t kWhitePixel888 = 0xFFFFFFFFu;

// Rows hold index, destination, texel, tint, vertex colour, expected pixel and label. The index
// adds 32 for this destination, 16 for a texture, 8 for blending, 4 for vertex colours, 2 for tint
// and 1 for filtering, so 59 is a blended, filtered, tinted texture. A mismatch does not stop the
// later rows.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(DrawConstant<uint32_t>(c.index, c.dest, c.texel, c.colour, c.vertexColour), c.expected)
            << "entry " << c.index << ": " << c.what;
}

TEST(TriangleRgb888, Gouraud) {
    // The values fit products cut by >> 8: red 255 over 255 at alpha 128 is 255 * 128 >> 8 = 127
    // plus 255 * 127 >> 8 = 126, so 253 (0xFD) rather than 255. Untouched pixels keep their own
    // top byte.
    std::vector<Case> cases = {
        {36, 0x11223344u, 0, kOpaqueWhiteVertex, 0xFF102030u, 0xFF102030u, "opaque vertices"},
        {36, 0x11223344u, 0, kOpaqueWhiteVertex, 0x08FFFFFFu, 0x11223344u, "alpha 8 untouched"},
        {36, 0x00FFFFFFu, 0, kOpaqueWhiteVertex, 0xF0000000u, 0xFF0E0E0Eu, "alpha 240.0 blends"},
        {36, 0x11223344u, 0, kOpaqueWhiteVertex, 0xF1102030u, 0xFF102030u, "alpha 241 opaque"},
        {36, 0x00FF0000u, 0, kOpaqueWhiteVertex, 0x80FF0000u, 0xFFFD0000u, "red 255 over 255 at 128"},
        {38, 0x11223344u, 0, kOpaqueWhiteVertex, kWhitePixel888, 0xFFFEFEFEu, "tint white gives 254"},
        {38, 0x11223344u, 0, {0, 255, 255, 255}, kWhitePixel888, 0x11223344u, "tint alpha 0 untouched"},
        {32, 0x11223344u, 0, kOpaqueWhiteVertex, kWhitePixel888, 0x11223344u, "flat writes nothing"},
    };
    // The blend and filtered bits select the same routines.
    for (const Case c : std::vector<Case>(cases)) {
        // The outer loop walks a temporary copy, because push_back may reallocate cases and would
        // feed the new rows back into the loop. Row 36 thus also runs as 37, 44 and 45.
        for (int alias : {1, 8, 9}) {
            Case d = c;
            d.index += alias;
            cases.push_back(d);
        }
    }
    Check(cases);
}

TEST(TriangleRgb888, PointSampled) {
    // The tint's alpha is scaled before the opaque test: 241 becomes 255 * 241 >> 8 = 240 and
    // copies, 240 becomes 239 and blends to 254 * 239 >> 8 = 237 (0xED) over black. At tint alpha
    // 0 the pixel is still written, as 128 * 255 >> 8 = 127.
    Check({
        {50,
         0xFF000000u,
         0xFFFFFFFFu,
         {240, 255, 255, 255},
         0,
         0xFFEDEDEDu,
         "tint alpha 240 blends at 239 (colour 254)"},
        {50, 0x11223344u, 0xFFFFFFFFu, {241, 255, 255, 255}, 0, 0xFFFEFEFEu, "tint alpha 241 opaque, one step darker"},
        {50, 0x11223344u, 0x00C86432u, {254, 255, 255, 255}, 0, 0xFFC76331u, "texel alpha ignored"},
        {50, 0x00808080u, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, 0xFF7F7F7Fu, "tint alpha 0 darkens one step"},
        {52, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0xF1FFFFFFu, 0xFFFEFEFEu, "shade alpha 241 opaque"},
        {52, 0xFF000000u, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0xF0FFFFFFu, 0xFFEDEDEDu, "shade alpha 240 blends"},
        {54, 0xFF000000u, 0xFFFFFFFFu, {128, 255, 255, 255}, kWhitePixel888, 0xFF7C7C7Cu, "shade x tint factor 127"},
        {48, 0x11223344u, 0x00C86432u, kOpaqueWhiteVertex, 0, 0xFFC86432u, "plain copy"},
    });
}

TEST(TriangleRgb888, BlendedPointSampled) {
    // The skip test reads the texel's own alpha, so 9 is still blended after a tint of 200 cuts it
    // to 9 * 200 >> 8 = 7. The opaque test reads the scaled alpha: white shade and tint together
    // give a factor of 254, so 242 becomes 240 and copies while 241 becomes 239 and blends.
    Check({
        {56, 0x11223344u, 0x08FFFFFFu, kOpaqueWhiteVertex, 0, 0x11223344u, "alpha 8 untouched"},
        {56, 0x00FFFFFFu, 0x09FFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFDFDFDu, "alpha 9 blends"},
        {56, 0x11223344u, 0xF0102030u, kOpaqueWhiteVertex, 0, 0xFF102030u, "alpha 240 opaque"},
        {58, 0xFF000000u, 0xF0FFFFFFu, kOpaqueWhiteVertex, 0, 0xFFEDEDEDu, "tint: texel 240 blends at 239"},
        {58, 0x11223344u, 0xF1FFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFEFEFEu, "tint: texel 241 opaque, 254"},
        {58, 0x00808080u, 0x08FFFFFFu, {0, 255, 255, 255}, 0, 0x00808080u, "tint alpha 0: texel 8 untouched"},
        {58, 0x00808080u, 0x09FFFFFFu, {0, 255, 255, 255}, 0, 0xFF7F7F7Fu, "tint alpha 0 darkens one step"},
        {58, 0x00FFFFFFu, 0x09FFFFFFu, {200, 255, 255, 255}, 0, 0xFFFDFDFDu, "texel 9 scaled to 7 still blends"},
        {62, 0x11223344u, 0xF2FFFFFFu, kOpaqueWhiteVertex, kWhitePixel888, 0xFFFDFDFDu, "shade x tint: 242 becomes 240"},
        {62, 0xFF000000u, 0xF1FFFFFFu, kOpaqueWhiteVertex, kWhitePixel888, 0xFFECECECu, "shade x tint: 241 becomes 239"},
        {60, 0x11223344u, 0xF1FFFFFFu, kOpaqueWhiteVertex, 0xFF000000u, 0xFF000000u, "shade by black vertices"},
    });
}

TEST(TriangleRgb888, Bilinear) {
    // Filtered white arrives as 253 and is scaled by the tint's colour and again by its alpha:
    // 252, then 251 (0xFB). At tint alpha 240 that leaves 252 * 240 >> 8 = 236, plus 255 * 16 >> 8
    // = 15 from the white destination. At 241 the destination's share is dropped, so the result
    // falls to 237.
    Check({
        {51, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFBFBFBu, "tint white: 253 scaled twice"},
        {51, 0x11223344u, 0xFFFFFFFFu, {255, 255, 0, 0}, 0, 0xFFFB0000u, "tint red"},
        {51, 0xFF000000u, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFF7E7E7Eu, "tint alpha 128 over black"},
        {51, 0x00FFFFFFu, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFFFDFDFDu, "tint alpha 128 over white"},
        {51, 0x00FFFFFFu, 0xFFFFFFFFu, {240, 255, 255, 255}, 0, 0xFFFBFBFBu, "tint alpha 240 blends"},
        {51, 0x00FFFFFFu, 0xFFFFFFFFu, {241, 255, 255, 255}, 0, 0xFFEDEDEDu, "tint alpha 241 opaque at 237"},
        {51, 0x00FFFFFFu, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, 0xFFFEFEFEu, "tint alpha 0 over white"},
        {51, 0x00808080u, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, 0xFF7F7F7Fu, "tint alpha 0 over grey"},
        {51, 0x11223344u, 0x00FFFFFFu, kOpaqueWhiteVertex, 0, 0xFF000000u, "transparent texture draws black"},
        {55, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, kWhitePixel888, 0xFFF9F9F9u, "shade x tint 254 factors"},
        {53, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, kWhitePixel888, 0xFFFBFBFBu, "shade white vertices"},
        {49, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFDFDFDu, "plain filtered copy"},
    });
}

TEST(TriangleRgb888, BlendedBilinear) {
    // Filtering takes one off the alphas tested here, which moves each limit up a step: texel
    // alpha 9 is skipped and 10 drawn, 240 blends and 241 copies. For 10 over white the sum is 8 +
    // (255 * 246 >> 8) = 253.
    Check({
        {57, 0x11223344u, 0x09FFFFFFu, kOpaqueWhiteVertex, 0, 0x11223344u, "sample alpha 8 untouched"},
        {57, 0x00FFFFFFu, 0x0AFFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFDFDFDu, "sample alpha 9, colour 8"},
        {57, 0x00FFFFFFu, 0xF0000000u, kOpaqueWhiteVertex, 0, 0xFF0F0F0Fu, "black alpha 239 over white"},
        {57, 0x11223344u, 0xF1000000u, kOpaqueWhiteVertex, 0, 0xFF000000u, "black alpha 240 opaque"},
        {57, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFDFDFDu, "opaque white centre"},
        {57, 0xFF000000u, 0x80FFFFFFu, kOpaqueWhiteVertex, 0, 0xFF7E7E7Eu, "half white over black"},
        {57, 0x00FFFFFFu, 0x80FFFFFFu, kOpaqueWhiteVertex, 0, 0xFFFDFDFDu, "half white over white"},
        {59, 0x11223344u, 0xFFFFFFFFu, {255, 255, 0, 0}, 0, 0xFFFB0000u, "tint red"},
        {59, 0xFF000000u, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFF7E7E7Eu, "tint alpha 128 over black"},
        {59, 0x00FFFFFFu, 0xFFFFFFFFu, {128, 255, 255, 255}, 0, 0xFFFDFDFDu, "tint alpha 128 over white"},
        {59, 0x00FFFFFFu, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, 0xFFFEFEFEu, "tint alpha 0 over white"},
        {59, 0x00808080u, 0xFFFFFFFFu, {0, 255, 255, 255}, 0, 0xFF7F7F7Fu, "tint alpha 0 over grey"},
        {61, 0x00FFFFFFu, 0xFFFFFFFFu, kOpaqueWhiteVertex, 0x00FFFFFFu, 0xFFFEFEFEu, "shade vertex alpha 0"},
        {63, 0x11223344u, 0xFFFFFFFFu, kOpaqueWhiteVertex, kWhitePixel888, 0xFFF9F9F9u, "shade x tint 254 factors"},
    });
}

} // namespace
