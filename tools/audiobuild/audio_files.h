#pragma once
// Writers of the sound formats the game reads: WAV (16-bit PCM), Ogg Vorbis
// (libvorbisenc, a fixed stream serial so that the bytes repeat) and a
// four-channel ProTracker module.
#include <cstdint>
#include <string>
#include <vector>

namespace databuild {

// Samples in -1..1, interleaved when stereo.
struct Pcm {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;
};

std::string wav_bytes(const Pcm& pcm);
// Throws when the encoder refuses the format.
std::string ogg_bytes(const Pcm& pcm, float quality);

// A module: up to 31 looping or one-shot 8-bit samples, patterns of 64 rows
// by 4 channels.
struct ModuleSample {
    std::string name;
    std::vector<int8_t> data; // an even count
    int volume = 64;
    bool looped = false;
};
struct ModuleCell {
    int sample = 0; // 1-based; 0 for none
    int period = 0; // 0 for none
    int effect = 0;
    int param = 0;
};
struct Module {
    std::string title;
    std::vector<ModuleSample> samples;
    std::vector<ModuleCell> cells; // pattern after pattern, row after row, 4 cells a row
};
std::string module_bytes(const Module& module);

} // namespace databuild
