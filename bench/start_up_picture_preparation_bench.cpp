// The start-up's pictures made ready after decoding: each decoded picture (every PNG file the start-up
// opens, from the built archives) taken into a memory image, committed and palettised as the resource
// loader does, and its run-length alpha built as its first normal draw asks. Beside the same pictures
// only taken into memory images: the copy that any loader pays. Goal: at most three times the copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_source.h"

#include "support/game_process.h"
#include "support/ratio.h"
#include "support/start_up_entries.h"

namespace {

struct Decoded {
    std::vector<std::unique_ptr<ImageLib::Image>> pictures;
    size_t pixels = 0;
    Decoded() {
        const std::filesystem::path folder = bench::game_program.parent_path();
        for (const bench::ArchiveEntry& e : bench::StartUpEntries(
                 START_UP_FILES, {(folder / "main.pak").string(), (folder / "xml.pak").string()}, ".png")) {
            ImageLib::MemorySource source(e.bytes.data(), e.bytes.size());
            if (std::unique_ptr<ImageLib::Image> image = ImageLib::ReadPNGImage(source)) {
                pixels += size_t(image->GetWidth()) * size_t(image->GetHeight());
                pictures.push_back(std::move(image));
            }
        }
    }
};

const Decoded& StartUpPictures() {
    static const Decoded decoded;
    return decoded;
}

// Each picture taken into a memory image, made ready when `prepare`.
template <bool prepare>
struct TakePictures {
    int palettised = 0;
    void operator()() {
        palettised = 0;
        for (const auto& picture : StartUpPictures().pictures) {
            Kavo::MemoryImage image;
            image.SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight());
            if constexpr (prepare) {
                image.CommitBits();
                palettised += image.Palletize();
                benchmark::DoNotOptimize(image.GetRLAlphaData());
            }
            benchmark::DoNotOptimize(image.GetBits());
        }
    }
};

void BM_StartUpPictures_Prepare(benchmark::State& state) {
    if (StartUpPictures().pictures.empty()) {
        state.SkipWithError("the start-up's pictures are not in the built archives");
        return;
    }
    TakePictures<true> prepare;
    for (auto _ : state)
        prepare();
    state.counters["pictures"] = double(StartUpPictures().pictures.size());
    state.counters["palettised"] = prepare.palettised;
    state.SetItemsProcessed(state.iterations() * int64_t(StartUpPictures().pixels));
    bench::ReportRatio(state, 1, prepare, TakePictures<false>{}, bench::AtMostTimesReference(3));
}
BENCHMARK(BM_StartUpPictures_Prepare)->Unit(benchmark::kMillisecond);

void BM_StartUpPictures_Prepare_Reference_Copy(benchmark::State& state) {
    TakePictures<false> copy;
    for (auto _ : state)
        copy();
    state.SetItemsProcessed(state.iterations() * int64_t(StartUpPictures().pixels));
}
BENCHMARK(BM_StartUpPictures_Prepare_Reference_Copy)->Unit(benchmark::kMillisecond);

} // namespace
