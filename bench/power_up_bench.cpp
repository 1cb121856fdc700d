// One field-view update of the five power-ups of a farm, each redrawing its
// hit image from its current 80 x 100 frame, beside a plain copy of the same
// bytes. Goal: at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ratio.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/skin.h"
#include "verdel/farm/farm.h"
#include "vexlo/gui/animation_spot.h"
#include "verdel/items/power_up_object.h"
#include "verdel/support/game_surroundings.h"

namespace {

using namespace tarvo::verdel;

constexpr int frame_width = 80;
constexpr int frame_height = 100;
// Each picture is a strip of this many frames side by side, 320 x 100 pixels in all.
constexpr int frames = 4;
constexpr float step_seconds = 0.033f;
const char* const kinds[] = {"owl", "altar", "neptun", "horn", "clock"};

// A farm outside a game whose five power-ups stand at level 1 on 4-frame
// strips; the main skin lays out their frames.
class PowerUpScene {
public:
    // Members are initialised in the order they are declared, and the scene depends on it:
    // old_folder_ is taken before prepare() changes the folder, and ready_ runs prepare() before
    // farm_ is built, so the skin and the settings exist by then. Declaring ready_ after farm_
    // would build the farm without them.
    PowerUpScene() : ready_(prepare()), farm_(nullptr, "bench") {
        for (PowerUpObject* power_up : power_ups())
            power_up->level_up();
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time dir_ goes.
    ~PowerUpScene() {
        tarvo::vexlo::destroy_skin();
        std::filesystem::current_path(old_folder_);
    }
    PowerUpScene(const PowerUpScene&) = delete;
    PowerUpScene& operator=(const PowerUpScene&) = delete;

    // The pointers lead into farm_, so they are valid only while the scene lives.
    std::vector<PowerUpObject*> power_ups() {
        return {&farm_.owl(), &farm_.altar(), &farm_.neptun(), &farm_.horn(), &farm_.clock()};
    }

private:
    // Returns true on its only path; the result exists so that an initialiser of ready_ can run
    // these steps ahead of farm_.
    bool prepare() {
        std::filesystem::current_path(dir_.path());
        // The three files hold just a root element; the settings of the power-ups come from the
        // set_common calls below.
        write_raw("resources.xml", "<ResourceManifest/>");
        write_raw("skin.xml", "<root/>");
        write_raw("strings.xml", "<root/>");
        tarvo::vexlo::set_resources_file(dir_ / "resources.xml");
        tarvo::vexlo::set_skin_file(dir_ / "skin.xml");
        tarvo::vexlo::set_skin_text_file(dir_ / "strings.xml");
        tarvo::vexlo::create_skin();
        int x = 60;
        for (const char* kind : kinds) {
            const std::string path = std::string("root/shop/bench/") + kind;
            // The power-ups stand in a row 150 apart: x is 60, 210, 360, 510 and 660.
            surroundings_.managers.set_common(path, "position", std::to_string(x) + "; 500");
            surroundings_.managers.set_common(path, "dimensions", "50; 30");
            surroundings_.managers.set_common(path + "/levels", "count", "1");
            for (const char* state : {"stand", "active", "action"}) {
                const std::string picture = std::string("powerups/") + kind + "_" + state;
                const std::string animation = path + "/levels/level_1/animations/" + state;
                // The picture is registered as 320 x 100; split into 4 columns it gives frames 80
                // wide, the width the benchmark checks before timing.
                surroundings_.app.image_files[picture] = {frame_width * frames, frame_height};
                surroundings_.managers.set_common(animation, "anim_image", picture);
                surroundings_.managers.set_common(animation, "cols", std::to_string(frames));
                surroundings_.managers.set_common(animation, "image_offset", "-40; -95");
            }
            x += 150;
        }
        return true;
    }

    GameSurroundings surroundings_;
    TempDir dir_;
    std::filesystem::path old_folder_ = std::filesystem::current_path();
    bool ready_;
    Farm farm_;
};

void BM_PowerUpHitImages(benchmark::State& state) {
    PowerUpScene scene;
    const std::vector<PowerUpObject*> power_ups = scene.power_ups();
    // A power-up with no animation, or with frames of another width, would do different work from
    // what the copy is sized for, so the run stops before timing.
    for (PowerUpObject* power_up : power_ups)
        if (!power_up->state_animation() || power_up->state_animation()->dimensions().width() != frame_width) {
            state.SkipWithError("a power-up did not load its level");
            return;
        }
    const auto update = [&] {
        for (PowerUpObject* power_up : power_ups)
            power_up->update(step_seconds);
    };
    // One frame for each power-up: 80 * 100 * 5 = 40000 pixels, or 160000 bytes.
    std::vector<uint32_t> source(size_t(frame_width) * frame_height * power_ups.size(), 0x80FF8040u);
    std::vector<uint32_t> target(source.size());
    const auto copy = [&] {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
    };
    for (auto _ : state)
        update();
    bench::ReportRatio(state, 20, update, copy, bench::AtMostSeconds(0.5e-3));
    // Counts the bytes of the five frames, the same amount the reference row copies, so the two
    // rates can be read side by side.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PowerUpHitImages)->Unit(benchmark::kMicrosecond);

// Reference row: copying the five hit images' bytes.
void BM_PowerUpHitImagesReferenceCopy(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(frame_width) * frame_height * 5, 0x80FF8040u);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat memory as touched here, so it cannot drop the repeated copy of
        // unchanged data.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PowerUpHitImagesReferenceCopy)->Unit(benchmark::kMicrosecond);

} // namespace
