// Building 50 styled string push buttons (each reads its style from the skin
// and renders its four label pictures once per setter) against a budget of
// 20 ms, beside the reference row:
// building 50 plain buttons of the same path, the part that is not the look.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kavo/resources/resource_manager.h"
#include "support/baked_font.h"
#include "support/ratio.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/gui/string_push_button.h"
#include "vexlo/properties/property_manager_registry.h"
#include "vexlo/resources/skin.h"

using namespace tarvo::vexlo;

namespace {

constexpr int kButtons = 50;

// The members are declared so that the registry outlives everything built on it. A false ready
// means that the font was not baked and no skin exists, so callers must check it before building
// buttons.
struct StyledScene {
    PropertyManagerRegistry registry;
    bench::BakedFont baked;
    TempDir dir;
    std::unique_ptr<Control> root;
    bool ready = false;

    StyledScene() {
        setenv("VERDEL_HEADLESS", "1", 1);
        register_property_manager(registry, common_property_manager_id, "");
        register_property_manager(registry, lang_property_manager_id, "");
        set_property_manager_registry(&registry);
        if (!baked.font)
            return;
        // The element paths are what the buttons are built with: root/shop/buy finds the position
        // here and the label in strings.xml, while root/style names the look.
        write_raw(dir / "skin.xml", R"(<root><shop><buy position="10,10"/></shop>
            <style on_select_scale="0.9"><normal color="40,30,20"/><active color="200,100,0"/>
            <disabled color="128,128,128"/></style></root>)");
        write_raw(dir / "strings.xml", R"(<root><shop><buy label="Buy seeds"/></shop></root>)");
        write_raw(dir / "resources.xml", R"(<ResourceManifest><Resources id="fonts">
            <Font id="root/style/font" path="font.txt"/></Resources></ResourceManifest>)");
        Kavo::ResourceManager& resources = *baked.app.mResourceManager;
        resources.ParseResourcesFile(dir / "resources.xml");
        // No font.txt is written to this folder; the parsed manifest only supplies the entry, and
        // the baked font is put into it by hand. The entry gets a duplicate, so baked keeps its
        // own font. The id must match the manifest, as at() throws for an unknown key.
        static_cast<Kavo::ResourceManager::FontRes&>(*resources.GetFontMap().at("root/style/font")).mFont =
            baked.font->Duplicate();
        set_data_folder("");
        set_skin_file(dir / "skin.xml");
        set_skin_text_file(dir / "strings.xml");
        // The data folder and both file names have to be set before this call, and the font must
        // already be in its entry for the styled buttons built later.
        create_skin();
        root = std::make_unique<Control>();
        ready = true;
    }
    // Teardown runs against the order of construction: the root control goes first, then the skin,
    // and the global registry pointer is cleared before the registry member itself is destroyed.
    ~StyledScene() {
        root.reset();
        destroy_skin();
        set_property_manager_registry(nullptr);
    }
};

void BM_StringPushButtonsBuilt(benchmark::State& state) {
    StyledScene scene;
    if (!scene.ready) {
        state.SkipWithError("DejaVu Sans could not be baked");
        return;
    }
    std::vector<std::unique_ptr<StringPushButton>> buttons;
    buttons.reserve(kButtons);
    // Clearing first means each timed pass after the first also pays for destroying the previous
    // 50 buttons. The reserved capacity survives clear(), so the vector never reallocates while
    // timed.
    const auto build = [&] {
        buttons.clear();
        for (int i = 0; i < kButtons; ++i)
            buttons.push_back(std::make_unique<StringPushButton>(*scene.root, "root/shop/buy", "root/style"));
    };
    for (auto _ : state)
        build();
    // The budget is in seconds: 20e-3 for 50 buttons leaves 0.4 ms for each.
    bench::ReportBudget(state, 1, 20e-3, build);
    buttons.clear();
}
BENCHMARK(BM_StringPushButtonsBuilt)->Unit(benchmark::kMillisecond);

void BM_StringPushButtonsReferencePlainButtons(benchmark::State& state) {
    StyledScene scene;
    if (!scene.ready) {
        state.SkipWithError("DejaVu Sans could not be baked");
        return;
    }
    // Declared after the scene, so the buttons are destroyed before the root control they refer
    // to, even on an early exit.
    std::vector<std::unique_ptr<BasicButton>> buttons;
    buttons.reserve(kButtons);
    // The loop has the same clear and rebuild shape as the styled row, so the difference between
    // the two is the cost of the look.
    for (auto _ : state) {
        buttons.clear();
        for (int i = 0; i < kButtons; ++i)
            buttons.push_back(std::make_unique<BasicButton>(*scene.root, "root/shop/buy"));
    }
    buttons.clear();
}
BENCHMARK(BM_StringPushButtonsReferencePlainButtons)->Unit(benchmark::kMillisecond);

} // namespace
