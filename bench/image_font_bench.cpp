// Bitmap-font text: 1,000 glyphs drawn from a palettised glyph sheet onto a 32-bit memory image,
// beside FreeType rendering the same 1,000 glyphs afresh (no cache), the reference row: what a
// font without a baked sheet would pay before blending anything.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "platform/fonts/face_renderer.h"

using namespace Kavo;

namespace {

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixels = 16;
constexpr int kLines = 20;
constexpr int kLineLength = 50; // kLines * kLineLength = 1,000 glyphs

std::wstring Line(int index) {
    const std::wstring text = L"The quick brown fox jumps over the lazy dog. AVAWAY Typography, 0123456789! ";
    std::wstring line;
    for (int i = 0; i < kLineLength; ++i)
        line += text[(index * 7 + i) % text.size()];
    return line;
}

// ASCII printable glyphs of the face baked into a sheet and descriptor in a temporary folder, the way
// the font baker lays them out (one row per glyph band, white with the coverage in alpha).
struct BakedFont {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("image_font_bench_" + std::to_string(::getpid()));
    KavoAppBase app;
    std::unique_ptr<ImageFont> font;

    BakedFont() {
        std::filesystem::create_directories(folder);
        auto face = platform::fonts::FaceRenderer::open_file(kFace, kPixels);
        if (!face)
            return;
        constexpr int kCell = kPixels * 2;
        ImageLib::Image sheet(kCell * 16, kCell * 6, ImageLib::AllocatePixels(kCell * 16, kCell * 6));
        std::fill_n(sheet.GetBits(), size_t(sheet.mWidth) * sheet.mHeight, 0x00FFFFFFu);
        std::wstring chars, rects, offsets, widths;
        platform::fonts::Glyph glyph;
        std::vector<uint8_t> coverage;
        for (wchar_t c = 0x20; c < 0x7F; ++c) {
            if (!face->render(c, glyph, coverage))
                continue;
            const int cellX = (c - 0x20) % 16 * kCell;
            const int cellY = (c - 0x20) / 16 * kCell;
            const int width = std::min(glyph.width, kCell);
            const int height = std::min(glyph.height, kCell);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    sheet.GetBits()[size_t(cellY + y) * sheet.mWidth + cellX + x] =
                        uint32_t(coverage[size_t(y) * glyph.width + x]) << 24 | 0x00FFFFFF;
            const std::wstring sep = chars.empty() ? L"" : L", ";
            chars += sep + (c == L'\'' ? L"\"'\"" : c == L'\\' ? L"'\\\\'" : std::wstring(L"'") + c + L"'");
            rects += sep + L"(" + std::to_wstring(cellX) + L", " + std::to_wstring(cellY) + L", " +
                     std::to_wstring(width) + L", " + std::to_wstring(height) + L")";
            offsets +=
                sep + L"(" + std::to_wstring(glyph.left) + L", " + std::to_wstring(face->ascent() - glyph.top) + L")";
            widths += sep + std::to_wstring(glyph.advance);
        }
        ImageLib::WritePNGImage((folder / "sheet.png").string(), sheet);
        const std::wstring descriptor = L"CreateLayer Main; LayerSetImage Main 'sheet.png'; LayerSetAscent Main " +
                                        std::to_wstring(face->ascent()) + L"; LayerSetCharOffsets Main (" + chars +
                                        L") (" + offsets + L"); LayerSetImageMap Main (" + chars + L") (" + rects +
                                        L"); LayerSetCharWidths Main (" + chars + L") (" + widths + L");";
        std::ofstream out(folder / "font.txt", std::ios::binary);
        out.write("\xFF\xFE", 2);
        for (wchar_t c : descriptor) {
            const char bytes[2] = {char(c & 0xFF), char(c >> 8)};
            out.write(bytes, 2);
        }
        out.close();
        font = std::make_unique<ImageFont>(&app, (folder / "font.txt").string());
    }
    ~BakedFont() {
        font.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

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
        for (int i = 0; i < kLines; ++i)
            g.DrawString(lines[i], 4, 20 + i * 24);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
}
BENCHMARK(BM_ImageFontDraw1000Glyphs);

void BM_FreeTypeRender1000GlyphsUncached(benchmark::State& state) {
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
    coverage.reserve(kPixels * kPixels * 4);
    for (auto _ : state) {
        for (const std::wstring& line : lines)
            for (wchar_t c : line) {
                face->render(c, glyph, coverage);
                benchmark::DoNotOptimize(glyph.coverage);
            }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineLength);
}
BENCHMARK(BM_FreeTypeRender1000GlyphsUncached);

} // namespace
