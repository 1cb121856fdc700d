// Bitmap-font text: 1,000 glyphs drawn from a palettised glyph sheet onto a 32-bit memory image,
// beside FreeType rendering the same 1,000 glyphs afresh (no cache), the reference row: what a
// font without a baked sheet would pay before blending anything.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"
#include "platform/fonts/face_renderer.h"
#include "support/baked_font.h"

using namespace Kavo;

namespace {

using bench::BakedFont;
using bench::kFace;
using bench::kPixels;

// Times Graphics::DrawString on 20 lines of 50 characters, then a FaceRenderer rendering the same
// characters one at a time. Both benchmarks build their text with Line before the timed loop, so
// string building is not measured. Both count characters as items, so their rates compare
// directly.
constexpr int kLines = 20;
constexpr int kLineLength = 50; // kLines * kLineLength = 1,000 glyphs

std::wstring Line(int index) {
    const std::wstring text = L"The quick brown fox jumps over the lazy dog. AVAWAY Typography, 0123456789! ";
    std::wstring line;
    for (int i = 0; i < kLineLength; ++i)
        line += text[(index * 7 + i) % text.size()];
    return line;
}

void BM_ImageFontDraw1000Glyphs(benchmark::State& state) {
    BakedFont baked;
    if (!baked.font || !baked.font->mFontData->mInitialized) {
        state.SkipWithError("DejaVu Sans could not be baked");
        return;
    }
    MemoryImage canvas(&baked.app);
    canvas.Create(800, 600);
    canvas.GetBits();
    Graphics g(&canvas);
    g.SetFont(baked.font.get());
    g.SetColor(Color(30, 30, 30));
    std::vector<std::wstring> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(Line(i));
    for (auto _ : state) {
        // Baselines step by 24 from 20 to 476, inside the 600-pixel canvas.
        for (int i = 0; i < kLines; ++i)
            g.DrawString(lines[i], 4, 20 + i * 24);
        // Makes the compiler treat the canvas writes as observed, so the drawing cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
}
BENCHMARK(BM_ImageFontDraw1000Glyphs);

void BM_ImageFontDraw1000Glyphs_Reference_FreeTypeUncached(benchmark::State& state) {
    auto face = platform::fonts::FaceRenderer::open_file(kFace, kPixels);
    if (!face) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    std::vector<std::wstring> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(Line(i));
    platform::fonts::Glyph glyph;
    std::vector<uint8_t> coverage;
    // Reserved before timing, so the buffer shared by the render calls need not grow from nothing
    // inside the loop.
    coverage.reserve(kPixels * kPixels * 4);
    for (auto _ : state) {
        for (const std::wstring& line : lines)
            for (wchar_t c : line) {
                // Repeated letters and spaces are rendered again each time they occur.
                face->render(c, glyph, coverage);
                benchmark::DoNotOptimize(glyph.coverage);
            }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
}
BENCHMARK(BM_ImageFontDraw1000Glyphs_Reference_FreeTypeUncached);

} // namespace
