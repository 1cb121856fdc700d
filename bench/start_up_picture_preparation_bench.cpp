// The start-up's pictures made ready after decoding: each decoded picture (every PNG file the start-up
// opens, from the built archives) taken into a memory image, committed and palettised as the resource
// loader does, and its run-length alpha built as its first normal draw asks. No library prepares
// pictures this way, so the reference is the phase before it, libpng decoding the same pictures: the
// start-up is allowed twice its decoding in all, and this phase a fifth of the decoding.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kavo/graphics/memory_image.h"
#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_source.h"

#include "support/ratio.h"
#include "support/start_up_pictures.h"

namespace {

struct Decoded {
    std::vector<std::unique_ptr<ImageLib::Image>> pictures;
    size_t pixels = 0;
    Decoded() {
        for (const bench::ArchiveEntry& e : bench::StartUpPictureFiles()) {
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

// Each picture taken into a memory image and made ready, as the loader leaves it: a palettised
// picture keeps its palettised form (asking for its 32-bit pixels would expand it again).
struct PreparePictures {
    int palettised = 0;
    void operator()() {
        palettised = 0;
        for (const auto& picture : StartUpPictures().pictures) {
            Kavo::MemoryImage image;
            image.SetBits(picture->GetBits(), picture->GetWidth(), picture->GetHeight());
            image.CommitBits();
            palettised += image.Palletize();
            benchmark::DoNotOptimize(image.GetRLAlphaData());
        }
    }
};

void BM_StartUpPictures_Prepare(benchmark::State& state) {
    if (StartUpPictures().pictures.empty()) {
        state.SkipWithError("the start-up's pictures are not in the built archives");
        return;
    }
    PreparePictures prepare;
    for (auto _ : state)
        prepare();
    state.counters["pictures"] = double(StartUpPictures().pictures.size());
    state.counters["palettised"] = prepare.palettised;
    state.SetItemsProcessed(state.iterations() * int64_t(StartUpPictures().pixels));
    bench::ReportRatio(state, 1, prepare, bench::LibpngDecode{}, bench::AtMostTimesReference(0.2));
}
BENCHMARK(BM_StartUpPictures_Prepare)->Unit(benchmark::kMillisecond);

} // namespace
