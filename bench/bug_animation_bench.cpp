// Pest direction images: mirroring a 512 x 512 picture beside a memcpy of the
// same bytes (goal: at most 1 ms), and loading the five animations of one
// kind from PNG files, mirrors included, beside decoding the same files
// alone (goal: at most 60 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image_lib.h"
#include "support/goal.h"
#include "support/temp_dir.h"
#include "vexlo/properties/property_manager_registry.h"
#include "verdel/farm/bug_animation_selecter.h"
#include "verdel/model/resource_manager.h"

namespace {

// A picture of this side holds 512 * 512 * 4 bytes, 1 MiB, which is what each pass of the mirror
// and copy rows handles.
constexpr int mirror_side = 512;
// A sheet of 4 x 2 cels of 64 x 64 per direction.
constexpr int sheet_width = 256;
constexpr int sheet_height = 128;
// Each name is both a folder of the kind and the argument a selecter is built with, so the files
// written and the animations asked for stay in step.
const char* const animation_names[] = {"move", "stand", "eat", "hit", "reincorn"};
// Only up, down and the right-hand directions get a file, so 5 animations by 5 directions make 25
// pictures.
const char* const loaded_directions[] = {"up", "right_up", "right", "right_down", "down"};

// The same size gives the same pixels on every run, which keeps the rows comparable.
std::vector<uint32_t> pattern(int width, int height) {
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    // Six pixels in seven are forced opaque and each seventh keeps the alpha of its product: pixel
    // 0 is 0, fully transparent, while pixel 1 is 0x9E3779B1 with its alpha raised, 0xFF3779B1.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint32_t(i * 2654435761u) | (i % 7 == 0 ? 0u : 0xFF000000u);
    return bits;
}

void BM_BugMirrorImage(benchmark::State& state) {
    Kavo::KavoAppBase app;
    const std::vector<uint32_t> bits = pattern(mirror_side, mirror_side);
    Kavo::MemoryImage source;
    source.SetBits(bits.data(), mirror_side, mirror_side);
    for (auto _ : state) {
        // The mirror is made and released within the pass, so its allocation counts towards the
        // goal.
        std::shared_ptr<Kavo::MemoryImage> mirror = tarvo::verdel::make_mirrored_image(source);
        benchmark::DoNotOptimize(mirror->GetBits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * mirror_side * mirror_side * 4);
    bench::ReportGoal(state, 1e-3);
}
BENCHMARK(BM_BugMirrorImage)->Unit(benchmark::kMicrosecond);

// Reference row: copying the picture's bytes.
void BM_BugMirrorReferenceCopy(benchmark::State& state) {
    const std::vector<uint32_t> source = pattern(mirror_side, mirror_side);
    // Allocated once outside the loop, so that the row times the copy alone.
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * mirror_side * mirror_side * 4);
}
BENCHMARK(BM_BugMirrorReferenceCopy)->Unit(benchmark::kMicrosecond);

// The picture files of one kind, written once into a temporary folder.
struct KindFiles {
    TempDir dir;
    std::vector<std::string> files; // relative to the folder, without extension
    KindFiles() {
        const std::vector<uint32_t> bits = pattern(sheet_width, sheet_height);
        for (const char* name : animation_names)
            for (const char* direction : loaded_directions) {
                const std::string file = std::string("data/bugs/beetle/") + name + "/" + direction;
                std::filesystem::create_directories(std::filesystem::path(dir / file).parent_path());
                // The image takes over the buffer it is given, so each file needs a copy of its
                // own.
                auto copy = std::make_unique<uint32_t[]>(bits.size());
                std::memcpy(copy.get(), bits.data(), bits.size() * sizeof(uint32_t));
                ImageLib::WritePNGImage(dir / (file + ".png"), ImageLib::Image(sheet_width, sheet_height, std::move(copy)));
                files.push_back(file);
            }
    }
};

// The files are written at the first call, whichever loading row runs first, and then shared until
// the program ends.
const KindFiles& kind_files() {
    static const KindFiles files;
    return files;
}

// The working directory belongs to the whole process. It is saved by the member's initializer,
// before the constructor's body changes it, and put back at scope's end.
struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::string& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

void BM_BugLoadKindAnimations(benchmark::State& state) {
    Kavo::KavoAppBase app;
    // The cel grids are bound to the kind's properties.
    tarvo::vexlo::PropertyManagerRegistry registry;
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::common_property_manager_id, "");
    tarvo::vexlo::register_property_manager(registry, tarvo::vexlo::lang_property_manager_id, "");
    // The registry is a local reached through a global pointer, so the pointer must be cleared
    // before this function returns.
    tarvo::vexlo::set_property_manager_registry(&registry);
    InFolder folder(kind_files().dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh manager each pass keeps a pass from finding pictures that the previous pass's
        // manager held.
        tarvo::verdel::ResourceManager::set_instance(std::make_shared<tarvo::verdel::ResourceManager>());
        std::vector<tarvo::verdel::BugAnimationSelecter> selecters;
        for (const char* name : animation_names)
            selecters.emplace_back(name);
        // Only the calls to animations are timed; building the selecters and tearing them down
        // fall in the paused stretches.
        state.ResumeTiming();
        for (auto& selecter : selecters)
            benchmark::DoNotOptimize(selecter.animations("beetle", "beetle").data());
        state.PauseTiming();
        // The selecters go while the manager they loaded with is still set.
        selecters.clear();
        tarvo::verdel::ResourceManager::set_instance(nullptr);
        state.ResumeTiming();
    }
    tarvo::vexlo::set_property_manager_registry(nullptr);
    bench::ReportGoal(state, 60e-3);
}
BENCHMARK(BM_BugLoadKindAnimations)->Unit(benchmark::kMillisecond);

// Reference row: decoding the same files, nothing else.
void BM_BugLoadReferenceDecode(benchmark::State& state) {
    // The file names are relative to this folder, so they resolve only while it is the working
    // directory.
    InFolder folder(kind_files().dir.path());
    for (auto _ : state)
        for (const std::string& file : kind_files().files)
            benchmark::DoNotOptimize(ImageLib::GetImage(file + ".png", false).get());
}
BENCHMARK(BM_BugLoadReferenceDecode)->Unit(benchmark::kMillisecond);

} // namespace
