// Font descriptors from the fuzzer: every command over any parameters, then the image font made
// from the result measures and draws a line. Each must end with a result, never a crash, and no
// descriptor may make the font ask for an image larger than any image can be.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"

namespace {

std::string descriptor_path;

// Every image name reads as one 16 x 8 image; error boxes are dropped.
class QuietApp : public Kavo::KavoAppBase {
public:
    Kavo::DDImage* GetImage(const std::string&, bool commitBits) override
    {
        auto* image = new Kavo::DDImage(mDDInterface);
        std::vector<uint32_t> bits(16 * 8, 0x80FFFFFF);
        image->SetBits(bits.data(), 16, 8, commitBits);
        return image;
    }
    void Popup(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("fuzz_font_data_" + std::to_string(reinterpret_cast<uintptr_t>(&descriptor_path)));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path to_remove = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(to_remove, ec);
    });
    descriptor_path = (folder / "font.txt").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(descriptor_path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    QuietApp app;
    {
        Kavo::ImageFont font(&app, descriptor_path);
        Kavo::MemoryImage canvas(&app);
        canvas.Create(64, 16);
        Kavo::Graphics g(&canvas);
        font.StringWidth(L"AVa\u0416");
        font.DrawString(&g, 2, 12, L"AVa\u0416", Kavo::Color::White, Kavo::Rect());
        font.SetScale(1.5);
        font.DrawStringNarrow(&g, 2, 12, "AVa", Kavo::Color::White, Kavo::Rect());
    }
    app.UpdateFrames();
    return 0;
}
