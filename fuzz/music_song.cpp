// Feeds arbitrary bytes to the music backend's song readers, chosen by the first
// byte: even, the WAV, Ogg Vorbis and MPEG audio decoder; odd, the tracker-module loader,
// rendering a little of any module it accepts.
#include "platform/audio/music_module.h"
#include "platform/audio/music_pcm.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0) {
        platform::audio::MusicPcm pcm;
        platform::audio::decode_music_pcm(data + 1, size - 1, pcm);
        return 0;
    }
    auto module = platform::audio::MusicModule::load(data + 1, size - 1);
    if (module) {
        std::array<int16_t, 1024 * 2> out;
        module->render(out.data(), 1024, false);
    }
    return 0;
}
