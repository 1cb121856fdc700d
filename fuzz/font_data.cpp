// Font descriptors from the fuzzer: every command over any parameters, then the image font made
// from the result measures and draws a line. Each must end with a result, never a crash, and no
// descriptor may make the font ask for an image larger than any image can be.
#include <cstdint>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/memory_image.h"

#include "fuzz_input_file.h"

namespace {

const FuzzInputFile input("font_data", "font.txt");

// Every image name reads as one 16 x 8 image; error boxes are dropped.
class QuietApp : public Kavo::KavoAppBase {
public:
    Kavo::DDImage* GetImage(const std::string&, bool commitBits, int32_t) override {
        auto* image = new Kavo::DDImage(mDDInterface.get());
        std::vector<uint32_t> bits(16 * 8, 0x80FFFFFF);
        image->SetBits(bits.data(), 16, 8, commitBits);
        return image;
    }
    void Popup(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input.Write(data, size))
        return 0;
    // One application serves every input: each font and image goes with its input.
    static QuietApp app;
    {
        Kavo::ImageFont font(&app, input.Path());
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
