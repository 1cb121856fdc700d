// Feeds arbitrary bytes to the WAV reader (plain and cached files).
#include "kavo/sound/sound_decoders.h"

#include "sound_fuzz_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::MemorySoundReader reader(data, size);
    FuzzSoundSink sink;
    Kavo::DecodeWAV(reader, sink, [](const std::string& name) { return uint64_t(name.size()); });
    return 0;
}
