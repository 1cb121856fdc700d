// What a loaded picture is made into before its first draw (the transparency flags, the palettised form,
// the run-length alpha), for pictures of every kind and of widths on both sides of the vector steps,
// against the plain per-pixel rules; the run-length alpha of the palettised form on each vector road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kavo/graphics/alpha_runs.h"
#include "support/image_fixture.h"

using namespace Kavo;
using KavoTest::ImageTest;

namespace {

using Picture = std::function<uint32_t(int x, int y, int width, int height)>;

// Hashes a position into a fixed pseudo-random value, so a failing picture comes out the same on
// every run. The arithmetic is unsigned, so the multiplications wrap instead of overflowing.
uint32_t Noise(int x, int y) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// The name goes into the failure trace. The function gets the picture's size as well as the
// position, because some kinds depend on the centre or on the last pixel.
struct Kind {
    const char* name;
    Picture pixel;
};

const Kind kKinds[] = {
    {"opaque, few colours",
     [](int x, int y, int, int) { return 0xFF000000u | (uint32_t((x / 3 + y) % 5) * 0x203040u); }},
    {"one-bit alpha",
     [](int x, int y, int w, int h) {
         // Distances are doubled so that the centre of an even or odd size stays an integer. At
         // 1x1 both are -1 and 2 > 0, so that picture is wholly transparent.
         const int dx = 2 * x - w, dy = 2 * y - h;
         if (dx * dx + dy * dy > w * w / 2)
             return x % 2 ? 0x00FFFFFFu : 0u; // transparent in two colours
         return 0xFF000000u | uint32_t(x / 7 % 9) * 0x112233u;
     }},
    {"translucent, one colour",
     [](int x, int y, int, int) { return uint32_t((x * 7 + y * 3) % 256) << 24 | 0x405060u; }},
    {"short runs of every class",
     [](int x, int y, int, int) {
         // The inner hash picks a divisor from 1 to 12 for each block of 16 pixels, and the outer
         // one is constant over that many neighbours, which keeps the runs short and uneven.
         const uint32_t n = Noise(x / (1 + int(Noise(x / 16, y) % 12)), y);
         // Alpha is 0, 0x80 or 0xFF and the grey is chosen separately, so neighbours can differ in
         // colour and still belong to one run.
         return (n % 3 == 0 ? 0u : n % 3 == 1 ? 0x80u : 0xFFu) << 24 | (n >> 8) % 3 * 0x10101u;
     }},
    {"opaque rows beside translucent ones",
     [](int x, int y, int, int) { return y % 2 ? 0xFF000000u | uint32_t(x % 4) : uint32_t(x % 200 + 20) << 24; }},
    {"more than 256 colours", [](int x, int y, int, int) { return 0xFF000000u | Noise(x, y); }},
    {"the 257th colour last",
     [](int x, int y, int w, int h) {
         // The alphas give up to 256 colours and the last pixel adds one more. 64x5 has 320 pixels
         // and so 257 colours, one too many for a table; 17x3 has only 51 and fits.
         return x == w - 1 && y == h - 1 ? 0xFFFFFFFFu : uint32_t((y * w + x) % 256) << 24 | 0x0A0B0Cu;
     }},
};

struct Size {
    int width;
    int height;
};

// 300 and 515 are wider than the longest run a byte can hold, so the cap at 255 is reached in rows
// of a single class.
const Size kSizes[] = {{1, 1}, {17, 3}, {64, 5}, {300, 4}, {515, 3}};

// The plain rules.
int AlphaClass(uint32_t pixel) { return pixel >> 24 == 0 ? 0 : pixel >> 24 == 255 ? 2 : 1; }

// Gives each pixel the number of pixels from it rightwards, within its row, that share its alpha
// class. Alphas 0, 0, 255 give 2, 1, 1.
std::vector<uint8_t> RunLengths(const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<uint8_t> runs(pixels.size());
    for (int y = 0; y < height; ++y) {
        int run = 0;
        for (int x = width - 1; x >= 0; --x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // The width test comes first: without it the last pixel of a row would be compared
            // with the next row, and the last one of the picture would read past the end.
            run = x + 1 < width && AlphaClass(pixels[i]) == AlphaClass(pixels[i + 1]) ? run + 1 : 1;
            // Only the stored value is capped while the count goes on. In an opaque row of 300 the
            // first 46 pixels store 255.
            runs[i] = uint8_t(std::min(run, 255));
        }
    }
    return runs;
}

} // namespace

using PicturePreparationTest = ImageTest;

TEST_F(PicturePreparationTest, FlagsPaletteAndRunLengthsFollowThePixels) {
    for (const Kind& kind : kKinds) {
        for (const Size& size : kSizes) {
            const int w = size.width, h = size.height;
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            std::vector<uint32_t> pixels;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels.push_back(kind.pixel(x, y, w, h));

            std::vector<uint32_t> palette;
            std::vector<uint8_t> indices;
            for (uint32_t p : pixels) {
                auto at = std::find(palette.begin(), palette.end(), p);
                if (at == palette.end())
                    at = palette.insert(at, p);
                // The index wraps past 256 colours, which does no harm because the indices are
                // compared only when the palette fits.
                indices.push_back(uint8_t(at - palette.begin()));
            }
            // Must be taken before the resize, which makes the size 256 for every picture.
            const bool fits = palette.size() <= 256;
            palette.resize(256); // the table's unused entries are zero
            const std::vector<uint8_t> runs = RunLengths(pixels, w, h);

            MemoryImage unpalettised;
            unpalettised.SetBits(pixels.data(), w, h);
            const uint8_t* rl = unpalettised.GetRLAlphaData();
            EXPECT_EQ(std::vector<uint8_t>(rl, rl + pixels.size()), runs);

            MemoryImage image;
            image.SetBits(pixels.data(), w, h, false);
            image.CommitBits();
            EXPECT_EQ(image.HasTrans(),
                      std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p >> 24 == 0; }));
            // One-bit transparency does not count as alpha: only values strictly between 0 and 255
            // do.
            EXPECT_EQ(image.HasAlpha(), std::any_of(pixels.begin(), pixels.end(),
                                                    [](uint32_t p) { return p >> 24 != 0 && p >> 24 != 255; }));
            ASSERT_EQ(image.Palletize(), fits);
            if (fits) {
                EXPECT_EQ(std::vector<uint32_t>(image.GetColorTable(), image.GetColorTable() + 256), palette);
                EXPECT_EQ(std::vector<uint8_t>(image.GetColorIndices(), image.GetColorIndices() + pixels.size()),
                          indices);
                EXPECT_FALSE(image.HasBits());
                for (const AlphaRuns::Road road : {AlphaRuns::Road::Sse2, AlphaRuns::Road::Avx2}) {
                    std::vector<uint8_t> narrow(pixels.size());
                    AlphaRuns::FromIndices(image.GetColorIndices(), image.GetColorTable(), w, h, narrow.data(), road);
                    EXPECT_EQ(narrow, runs);
                }
            } else {
                EXPECT_EQ(image.GetColorTable(), nullptr);
                EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + pixels.size()), pixels);
            }
            // For a picture that fitted, the runs now come from an image without 32-bit bits, and
            // must equal those of the unpalettised one.
            rl = image.GetRLAlphaData();
            EXPECT_EQ(std::vector<uint8_t>(rl, rl + pixels.size()), runs);
            // A palettised picture must give back its original pixels, though it held no bits
            // after Palletize.
            EXPECT_EQ(std::vector<uint32_t>(image.GetBits(), image.GetBits() + pixels.size()), pixels);
        }
    }
}
