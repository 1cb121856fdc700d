// The start-up's pictures (every PNG file it opens before the main menu, from the built archives)
// decoded by the image library, beside libpng's own simplified reader decoding the same bytes into
// the same 32-bit pixels. The decoding is the largest part of the start-up's work; goal: at most the
// reference's time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kavo/imagelib/image.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/imagelib/image_source.h"

#include "support/ratio.h"
#include "support/start_up_pictures.h"

namespace {

// Each picture as the image library decodes it; the pixels of all kept when `pixels` is given.
struct OursDecode {
    std::vector<uint32_t>* pixels = nullptr;
    bool ok = true;
    void operator()() {
        for (const bench::ArchiveEntry& e : bench::StartUpPictureFiles()) {
            ImageLib::MemorySource source(e.bytes.data(), e.bytes.size());
            const std::unique_ptr<ImageLib::Image> image = ImageLib::ReadPNGImage(source);
            ok = ok && image != nullptr;
            if (image != nullptr && pixels != nullptr)
                pixels->insert(pixels->end(), image->GetBits(),
                               image->GetBits() + size_t(image->GetWidth()) * size_t(image->GetHeight()));
            benchmark::DoNotOptimize(image.get());
        }
    }
};

void BM_StartUpPictures_Decode(benchmark::State& state) {
    if (bench::StartUpPictureFiles().empty()) {
        state.SkipWithError("the start-up's pictures are not in the built archives");
        return;
    }
    // Both decode every picture to the same pixels.
    std::vector<uint32_t> ours, reference;
    OursDecode oursOnce{&ours};
    bench::LibpngDecode referenceOnce{&reference};
    oursOnce();
    referenceOnce();
    if (!oursOnce.ok || !referenceOnce.ok || ours != reference) {
        state.SkipWithError("the image library and libpng decode the start-up's pictures differently");
        return;
    }
    OursDecode decode;
    for (auto _ : state)
        decode();
    state.counters["pictures"] = double(bench::StartUpPictureFiles().size());
    state.counters["pixels"] = double(ours.size());
    state.SetItemsProcessed(state.iterations() * int64_t(ours.size()));
    bench::ReportRatio(state, 1, decode, bench::LibpngDecode{}, bench::AtMostTimesReference(1));
}
BENCHMARK(BM_StartUpPictures_Decode)->Unit(benchmark::kMillisecond);

void BM_StartUpPictures_Decode_Reference_Libpng(benchmark::State& state) {
    bench::LibpngDecode decode;
    for (auto _ : state)
        decode();
}
BENCHMARK(BM_StartUpPictures_Decode_Reference_Libpng)->Unit(benchmark::kMillisecond);

} // namespace
