// Feeds arbitrary bytes to the AU reader.
#include "kavo/sound/sound_decoders.h"

#include "sound_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::MemorySoundReader reader(data, size);
    FuzzSoundSink sink;
    Kavo::DecodeAU(reader, sink);
    return 0;
}
