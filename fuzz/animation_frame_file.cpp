// Reads arbitrary bytes as an animation frame file and looks up its frames.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_input_file.h"
#include "vexlo/resources/animation_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static so that one scratch folder serves the whole run; each input overwrites the same file.
    static FuzzInputFile input("animation_frame_file", "image_anim.dat");
    if (!input.Write(data, size))
        return 0;
    tarvo::vexlo::AnimationOptimizedData animation;
    try {
        animation.load(input.Path());
    } catch (const std::exception&) {
        return 0;
    }
    int64_t sum = 0;
    // Runs one index past each end on purpose: with 3 frames it asks for -1 through 3, so
    // out-of-range lookups are exercised even when the file holds none.
    for (int i = -1; i <= animation.frame_count(); ++i)
        sum += animation.frame(i).source_max.x();
    return sum == 1 ? 0 : 0;
}
