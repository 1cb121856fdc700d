/*
 * Times mixing one block of 1024 frames, beside a plain memory copy of as many samples. The first
 * benchmark starts its looping buffers through a sound device, then acquires the mixer and calls
 * mix itself, into memory. Both benchmarks report frames as items, so their rates can be compared.
 */
#include "platform/audio/mixer.h"
#include "platform/audio/sound_device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

namespace audio = platform::audio;

// 32 looping voices (every channel of the sound manager busy), half of them
// resampled, mixed into one output block of 1024 frames.
void BM_MixerMix32Voices(benchmark::State& state) {
    setenv("VERDEL_HEADLESS", "1", 1);
    std::unique_ptr<audio::SoundDevice> device;
    audio::SoundDevice::create(device);
    std::vector<std::unique_ptr<audio::SoundBuffer>> voices;
    for (int i = 0; i < 32; ++i) {
        // i % 2 picks mono or stereo and i % 4 the rate, so each of the four pairings comes eight
        // times: voice 0 is mono at 44100, voice 3 stereo at 22050.
        const audio::PcmFormat format{uint16_t(1 + i % 2), i % 4 < 2 ? 44100u : 22050u, 16};
        std::unique_ptr<audio::SoundBuffer> b;
        device->create_sound_buffer(format, 44100 * format.block_align(), b);
        b->set_volume(-300);
        b->set_pan(i * 100 - 1600);
        b->play(audio::DSBPLAY_LOOPING);
        voices.push_back(std::move(b));
    }
    const std::shared_ptr<audio::Mixer> mixer = audio::Mixer::acquire();
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        // Taken inside the timed loop, so the cost of locking counts in every pass.
        std::lock_guard lock(mixer->mutex());
        mixer->mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_MixerMix32Voices);

// Reference row: copying 32 voices' worth of 16-bit stereo samples.
void BM_MixerReferenceCopy(benchmark::State& state) {
    std::vector<int16_t> in(1024 * 2 * 32, 7), out(1024 * 2);
    for (auto _ : state) {
        for (int v = 0; v < 32; ++v)
            std::memcpy(out.data(), in.data() + size_t(v) * out.size(), out.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_MixerReferenceCopy);

} // namespace
