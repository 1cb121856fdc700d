// Random and degenerate arguments for the surface loops: every write stays in
// its image (the sanitizers watch the buffers, the padding check the rows) and
// every call returns.
#include "surface_loop_fixture.h"

#include <cmath>
#include <limits>
#include <random>

using namespace Kavo;
using namespace KavoTest;
using platform::PixelFormat;

namespace {

// The seed is fixed and one chooser serves a whole test, so a run repeats with the same build.
// Adding or removing a draw shifts the cases after it. The distributions and the order in which
// arguments are evaluated are left to the implementation, so another compiler can meet other
// cases.
struct Chooser {
    std::mt19937 mRandom{20240617};

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(mRandom); }

    // A coordinate along an axis of `size` pixels: mostly near the image, sometimes far or no number.
    double Coordinate(int size) {
        // Truncating -0.5 or -0.999 to an integer gives 0 although the point lies left of the
        // image, while -1e9 fits an int and 1e300 does not.
        static const double kOdd[] = {
            0.0, -0.5, -0.999, -1.0, -1e9, 1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")};
        switch (Int(0, 9)) {
        case 0: return kOdd[Int(0, int(std::size(kOdd)) - 1)];
        // For 37 this falls above 36 and up to 37: inside the last pixel, where a right-hand
        // neighbour would already lie outside.
        case 1: return size - Real(0.0, 1.0);
        case 2: return double(size);
        default: return Real(-3.0, size + 3.0);
        }
    }

    Color AnyColor() {
        // Four independent draws would hardly ever give exact white, which the blits handle apart
        // from tinted colours.
        if (Int(0, 3) == 0)
            return Color::White;
        return Color(Int(-10, 300), Int(0, 255), Int(0, 255), Int(-5, 260));
    }

    Rect AnyRect(int width, int height) {
        // Sizes can be zero or negative, and positive ones can reach past the picture: for 13 by
        // 11 a left edge of 15 lies wholly outside.
        return Rect(Int(-4, width + 2), Int(-4, height + 2), Int(-2, width + 4), Int(-2, height + 4));
    }
};

} // namespace

using SurfaceRotRandomTest = SurfaceLoopTest;

TEST_F(SurfaceRotRandomTest, DegenerateLinesRotationsAndStretchesStayInBounds) {
    Chooser choose;
    for (PixelFormat format : {PixelFormat::XRGB8888, PixelFormat::RGB565, PixelFormat::XRGB1555}) {
        Open(format);
        // Widths that leave padding at the end of every row.
        auto image = Surface(37, 23, 0x336699);
        std::vector<uint32_t> pixels(13 * 11);
        for (uint32_t& p : pixels)
            p = uint32_t(choose.mRandom()) | (choose.Int(0, 2) == 0 ? 0u : 0xFF000000u);
        auto source = Source(pixels, 13, 11);
        auto palettised = Source(pixels, 13, 11);
        palettised->Palletize();

        for (int i = 0; i < 1500; ++i) {
            const double x1 = choose.Coordinate(37), y1 = choose.Coordinate(23);
            // One time in five the second end lies less than a pixel from the first on this axis,
            // giving points and nearly upright or level lines. An infinite or NaN start stays so
            // after the addition.
            const double x2 = choose.Int(0, 4) == 0 ? x1 + choose.Real(-0.9, 0.9) : choose.Coordinate(37);
            const double y2 = choose.Int(0, 4) == 0 ? y1 + choose.Real(-0.9, 0.9) : choose.Coordinate(23);
            const Color color = choose.AnyColor();
            switch (choose.Int(0, 3)) {
            case 0: image->NormalDrawLine(x1, y1, x2, y2, color); break;
            case 1: image->AdditiveDrawLine(x1, y1, x2, y2, color); break;
            case 2: image->NormalDrawLineAA(x1, y1, x2, y2, color); break;
            default: image->DrawLine(x1, y1, x2, y2, color, choose.Int(0, 2)); break;
            }
        }
        for (int i = 0; i < 300; ++i) {
            MemoryImage* from = choose.Int(0, 1) ? source.get() : palettised.get();
            // Ordinary angles run a little past a full turn either way, as 2 pi is about 6.28; one
            // in ten comes from the coordinate chooser, which can return infinity or NaN.
            const double angle = choose.Int(0, 9) == 0 ? choose.Coordinate(1) : choose.Real(-7.0, 7.0);
            image->BltRotated(from, float(choose.Coordinate(37)), float(choose.Coordinate(23)), choose.AnyRect(13, 11),
                              choose.AnyRect(37, 23), choose.AnyColor(), choose.Int(0, 2), angle,
                              float(choose.Real(-20, 20)), float(choose.Real(-20, 20)));
            const Rect dest(choose.Int(-40, 40), choose.Int(-30, 30), choose.Int(-3, 80), choose.Int(-3, 50));
            if (choose.Int(0, 1))
                image->StretchBltMirror(from, dest, choose.AnyRect(13, 11), choose.AnyRect(37, 23), choose.AnyColor(),
                                        choose.Int(0, 2), true);
            else
                image->StretchBlt(from, dest, choose.AnyRect(13, 11), choose.AnyRect(37, 23), choose.AnyColor(),
                                  choose.Int(0, 2), true);
        }
        EXPECT_TRUE(PaddingUntouched(*image)) << int(format);
        // Without this check, calls that drew nothing at all would pass the padding check too. The
        // background is converted first, because the surface holds words in the display's format.
        EXPECT_GT(Changed(*image, ArgbToSurface(0x336699, Display(), Display().mRedMask, Display().mGreenMask,
                                                Display().mBlueMask))
                      .size(),
                  0u)
            << "the calls drew";
    }
}
