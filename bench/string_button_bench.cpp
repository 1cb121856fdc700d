// A string button's label rendered into its four state images (normal, active, selected,
// disabled) in a bitmap font, against a budget of 1 ms,
// beside the reference row: one blit of each of the four images, which is what drawing the
// button costs once the label is rendered.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "support/baked_font.h"
#include "support/ratio.h"
#include "tarvo/properties/properties.h"
#include "tarvo/properties/property.h"
#include "vexlo/gui/string_button.h"
#include "vexlo/gui/string_button_font_loader.h"
#include "vexlo/properties/property_manager_registry.h"

using namespace tarvo::vexlo;

namespace {

// Every font id is the one baked font.
class OneFontLoader : public StringButtonFontLoader {
public:
    explicit OneFontLoader(Kavo::Font* font) : font_(font) {}
    void load_normal_font(const std::string&) override { button()->set_normal_font(font_); }
    void load_active_font(const std::string&) override { button()->set_active_font(font_); }
    void load_disabled_font(const std::string&) override { button()->set_disabled_font(font_); }

private:
    Kavo::Font* font_;
};

struct ButtonScene {
    PropertyManagerRegistry registry;
    bench::BakedFont baked;
    std::unique_ptr<Control> root;
    std::unique_ptr<StringButton> button;

    ButtonScene() {
        setenv("VERDEL_HEADLESS", "1", 1);
        register_property_manager(registry, common_property_manager_id, "");
        register_property_manager(registry, lang_property_manager_id, "");
        set_property_manager_registry(&registry);
        tarvo::properties::Properties* style = language_property_manager()->create_properties("styles/bench");
        for (const char* id : {"normal_font", "active_font", "disabled_font"})
            style->add(std::make_shared<tarvo::properties::Property>(id, "FONT"));
        root = std::make_unique<Control>();
        button = std::make_unique<StringButton>(StringButton::Params{
            *root, "bench/button", "styles/bench", std::make_shared<OneFontLoader>(baked.font.get())});
        button->set_label(L"Buy seeds");
    }
    ~ButtonScene() {
        button.reset();
        root.reset();
        set_property_manager_registry(nullptr);
    }
};

void BM_StringButtonRenderLabels(benchmark::State& state) {
    ButtonScene scene;
    if (!scene.button->current_image()) {
        state.SkipWithError("DejaVu Sans could not be baked");
        return;
    }
    const auto render = [&scene] { scene.button->relayout(); };
    for (auto _ : state)
        render();
    bench::ReportBudget(state, 20, 1e-3, render);
}
BENCHMARK(BM_StringButtonRenderLabels)->Unit(benchmark::kMicrosecond);

// Reference row: four blits of a label image, as many as there are state images (all of one size).
void BM_StringButtonReferenceBlits(benchmark::State& state) {
    ButtonScene scene;
    Kavo::MemoryImage* label = scene.button->current_image();
    if (!label) {
        state.SkipWithError("DejaVu Sans could not be baked");
        return;
    }
    Kavo::MemoryImage target;
    target.Create(200, 100);
    Kavo::Graphics g(&target);
    for (auto _ : state)
        for (int image = 0; image < 4; ++image)
            g.DrawImage(label, 0, 0);
    benchmark::DoNotOptimize(target.GetBits());
}
BENCHMARK(BM_StringButtonReferenceBlits)->Unit(benchmark::kMicrosecond);

} // namespace
