#include "synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace databuild {

namespace {

constexpr double kTwoPi = 2 * M_PI;

// A small seeded generator of our own, so that the data never depends on a library's.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return double(next() >> 8) / double(1 << 24); } // 0..1
    double signed_unit() { return unit() * 2 - 1; }
};

double note_frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

double oscillator(const std::string& wave, double phase) {
    const double p = phase - std::floor(phase);
    if (wave == "square")
        return p < 0.5 ? 0.6 : -0.6;
    if (wave == "triangle")
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (wave == "saw")
        return 2 * p - 1;
    return std::sin(kTwoPi * p);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Scales the samples so that the loudest reaches `peak`.
void normalise(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0)
        for (float& s : samples)
            s *= peak / loudest;
}

// An effect's loudest sample, as a share of full scale: at the default volumes an effect and
// the music (half volume) together stay below full scale.
constexpr double kEffectPeak = 0.45;

// Tunes: a tail for the last notes and the echo to ring out, faded out over its last part
// down to a few silent frames, so that the end is no step however the decoder rounds.
constexpr double kTuneTailSeconds = 1.2;
constexpr double kTuneFadeSeconds = 0.8;
constexpr double kTuneSilenceSeconds = 0.05;

// Fades the last `fade` frames before the final `silence` frames down to nothing (a raised
// cosine, so that the fade itself starts without a corner) and zeroes those.
void fade_to_silence(std::vector<float>& samples, int channels, size_t fade, size_t silence) {
    const size_t frames = samples.size() / size_t(channels);
    silence = std::min(silence, frames);
    fade = std::min(fade, frames - silence);
    const size_t fade_start = frames - silence - fade;
    for (size_t f = fade_start; f < frames; ++f) {
        const double t = f < frames - silence ? double(f - fade_start) / double(fade) : 1.0;
        const float gain = float(0.5 + 0.5 * std::cos(M_PI * t));
        for (int c = 0; c < channels; ++c)
            samples[f * size_t(channels) + size_t(c)] *= gain;
    }
}

void add_echo(std::vector<float>& samples, int channels, int delay_frames, float feedback) {
    const size_t delay = size_t(delay_frames) * size_t(channels);
    for (size_t i = delay; i < samples.size(); ++i)
        samples[i] += samples[i - delay] * feedback;
}

} // namespace

int parse_note(const Recipe& recipe, const std::string& text) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G') {
        int note = steps[text[0] - 'A'];
        size_t at = 1;
        if (at < text.size() && (text[at] == '#' || text[at] == 'b'))
            note += text[at++] == '#' ? 1 : -1;
        const int octave = int(parse_number(recipe, text.substr(at)));
        return 12 * (octave + 1) + note;
    }
    return int(parse_number(recipe, text));
}

Pcm synthesise_effect(const Recipe& recipe) {
    Pcm pcm;
    pcm.rate = 22050;
    const std::string wave = recipe.key("wave", "sine");
    const double length = recipe.number("len", 0.15);
    const double attack = std::max(recipe.number("attack", 0.005), 0.001);
    const double decay = std::max(recipe.number("decay", length / 3), 0.001);
    const double volume = recipe.number("vol", 0.38); // within the effects' peak, as a recipe must be
    const double noise_mix = recipe.number("noise", 0);
    const double step = recipe.number("step", length);
    if (length <= 0 || length > 10)
        throw recipe.error("len must be above 0 and at most 10 seconds");
    if (volume <= 0 || volume > kEffectPeak)
        throw recipe.error("vol must be above 0 and at most 0.45: the rest of the scale is the music's");

    std::vector<double> starts; // frequency of each note in the run
    std::vector<double> ends;
    if (const std::string notes = recipe.key("notes"); !notes.empty()) {
        for (const std::string& n : split(notes, ',')) {
            const double f = note_frequency(parse_note(recipe, n));
            starts.push_back(f);
            ends.push_back(f);
        }
    } else {
        starts.push_back(recipe.number("freq", 440));
        ends.push_back(recipe.number("to", starts.back()));
    }
    const double total = step * double(starts.size() - 1) + length;
    pcm.samples.assign(size_t(total * pcm.rate) + 1, 0.0f);
    Noise noise(uint32_t(recipe.number("seed", 1)));
    double low = 0; // a one-pole low pass softens the noise
    const double cut = std::clamp(recipe.number("cut", 0.3), 0.01, 1.0);
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t first = size_t(step * double(n) * pcm.rate);
        const size_t count = size_t(length * pcm.rate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < pcm.samples.size(); ++i) {
            const double t = double(i) / pcm.rate;
            const double f = starts[n] * std::pow(ends[n] / starts[n], t / length);
            phase += f / pcm.rate;
            low += cut * (noise.signed_unit() - low);
            const double tone = wave == "noise" ? low : oscillator(wave, phase);
            const double envelope = std::min(t / attack, 1.0) * std::exp(-t / decay) *
                                    std::min((length - t) / 0.004, 1.0); // no click at the end
            pcm.samples[first + i] += float((tone * (1 - noise_mix) + low * noise_mix) * envelope);
        }
    }
    if (recipe.number("echo", 0) > 0) {
        add_echo(pcm.samples, 1, int(0.09 * pcm.rate), float(recipe.number("echo", 0)));
        // The echo of the last note still sounds where the effect ends: it fades out as the notes do.
        const size_t fade = size_t(0.004 * pcm.rate);
        for (size_t i = 0; i < fade && i < pcm.samples.size(); ++i)
            pcm.samples[pcm.samples.size() - 1 - i] *= float(i) / float(fade);
    }
    normalise(pcm.samples, float(volume));
    return pcm;
}

// The composition both roads share: notes on a grid of sixteenth steps.
struct Tune {
    struct Note {
        int step;
        int length;
        int midi;
        int voice; // 0 melody, 1 bass, 2 arpeggio, 3 drum (midi 36 kick, 42 hat)
        float velocity;
    };
    double tempo = 100;
    int steps = 0;
    std::vector<Note> notes;
};

namespace {

Tune compose(const Recipe& recipe) {
    Tune tune;
    tune.tempo = recipe.number("tempo", 100);
    const int root = parse_note(recipe, recipe.key("root", "C4"));
    const bool minor = recipe.key("mode", "major") == "minor";
    const int bars = int(recipe.number("bars", 8));
    if (bars < 1 || bars > 64 || tune.tempo < 40 || tune.tempo > 240)
        throw recipe.error("bars 1 to 64, tempo 40 to 240");
    std::vector<int> progression;
    for (const std::string& degree : split(recipe.key("prog", "1,5,6,4"), ','))
        progression.push_back(int(parse_number(recipe, degree)) - 1);
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int natural_minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? natural_minor : major;
    auto degree_note = [&](int degree) {
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        return root + 12 * octave + scale[degree - 7 * octave];
    };
    Noise rng(uint32_t(recipe.number("seed", 1)));
    tune.steps = bars * 16;
    int melody_degree = 7; // an octave above the root
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = progression[size_t(bar) % progression.size()];
        const int at = bar * 16;
        // Bass: root on beats one and three, the fifth on two and four.
        for (int beat = 0; beat < 4; ++beat)
            tune.notes.push_back({at + beat * 4, 4, degree_note(chord + (beat % 2 ? 4 : 0)) - 24, 1, 0.9f});
        // Arpeggio: the chord's tones rising in eighths.
        static const int arpeggio[] = {0, 2, 4, 7, 4, 2, 0, 2};
        for (int i = 0; i < 8; ++i)
            tune.notes.push_back({at + i * 2, 2, degree_note(chord + arpeggio[i]), 2, i % 2 ? 0.45f : 0.6f});
        // Drums: a soft kick on one and three, a hat on the off-beats.
        tune.notes.push_back({at, 1, 36, 3, 0.8f});
        tune.notes.push_back({at + 8, 1, 36, 3, 0.6f});
        for (int i = 2; i < 16; i += 4)
            tune.notes.push_back({at + i, 1, 42, 3, 0.35f});
        // Melody: chord tones on strong beats, steps between them, a held root at the end.
        if (bar == bars - 1) {
            tune.notes.push_back({at, 12, degree_note(7), 0, 0.8f});
            continue;
        }
        for (int step = 0; step < 16;) {
            const double roll = rng.unit();
            const int length = roll < 0.3 ? 2 : (roll < 0.85 ? 4 : 6);
            if (rng.unit() < 0.12 && step > 0) {
                step += 2;
                continue;
            }
            if (step % 4 == 0) {
                // Nearest chord tone to where the melody stands.
                int best = melody_degree;
                for (int tone = chord - 7; tone <= chord + 14; tone += 1)
                    if ((tone - chord) % 7 == 0 || (tone - chord) % 7 == 2 || (tone - chord) % 7 == 4 ||
                        (tone - chord) % 7 == -3 || (tone - chord) % 7 == -5)
                        if (std::abs(tone - melody_degree) < std::abs(best - melody_degree) || best == melody_degree)
                            best = tone;
                melody_degree = best;
            } else {
                melody_degree += rng.unit() < 0.5 ? 1 : -1;
            }
            melody_degree = std::clamp(melody_degree, 3, 12);
            const int held = std::min(length, 16 - step);
            tune.notes.push_back({at + step, held, degree_note(melody_degree), 0, 0.7f + float(rng.unit()) * 0.2f});
            step += held;
        }
    }
    return tune;
}

} // namespace

Pcm render_tune(const Recipe& recipe) {
    const Tune tune = compose(recipe);
    Pcm pcm;
    pcm.rate = 22050;
    pcm.channels = 2;
    const double step_seconds = 15.0 / tune.tempo;
    // The play list plays a tune once and fades the next one in: the last notes ring out
    // over a tail, and the tune ends on silence rather than on a step.
    const size_t frames = size_t((tune.steps * step_seconds + kTuneTailSeconds) * pcm.rate);
    pcm.samples.assign(frames * 2, 0.0f);
    static const float pans[] = {0.5f, 0.45f, 0.7f, 0.4f}; // right share of each voice
    static const float gains[] = {0.33f, 0.34f, 0.17f, 0.22f};
    Noise noise(7);
    for (const Tune::Note& note : tune.notes) {
        const size_t first = size_t(note.step * step_seconds * pcm.rate);
        const double seconds = note.length * step_seconds;
        const double f = note_frequency(note.midi);
        const size_t count = size_t((seconds + (note.voice == 2 ? 0.25 : 0.05)) * pcm.rate);
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            const size_t frame = first + i;
            const double t = double(i) / pcm.rate;
            double v = 0;
            switch (note.voice) {
            case 0: { // a soft flute: sine with a touch of triangle and a late vibrato
                const double vibrato = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(t / 0.3, 1.0);
                const double phase = f * t * vibrato;
                v = 0.8 * oscillator("sine", phase) + 0.2 * oscillator("triangle", phase);
                v *= std::min(t / 0.02, 1.0) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.015));
                break;
            }
            case 1: // a round bass
                v = oscillator("sine", f * t) + 0.3 * oscillator("triangle", f * t);
                v *= std::min(t / 0.01, 1.0) * std::exp(-t / 0.6) *
                     (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.01));
                break;
            case 2: // a plucked bell
                v = oscillator("sine", f * t) + 0.35 * oscillator("sine", 2 * f * t) +
                    0.1 * oscillator("sine", 3 * f * t);
                v *= std::min(t / 0.003, 1.0) * std::exp(-t / 0.18);
                break;
            default:
                if (note.midi == 36) // a soft kick: a falling sine
                    v = std::sin(kTwoPi * (55 * t + 60 * (1 - std::exp(-t / 0.03)) * 0.03)) * std::exp(-t / 0.09);
                else
                    v = noise.signed_unit() * std::exp(-t / 0.025);
                if (t > 0.3)
                    continue;
                break;
            }
            v *= note.velocity * gains[note.voice];
            pcm.samples[frame * 2] += float(v * (1 - pans[note.voice]) * 2);
            pcm.samples[frame * 2 + 1] += float(v * pans[note.voice] * 2);
        }
    }
    add_echo(pcm.samples, 2, int(step_seconds * 3 * pcm.rate), 0.18f);
    normalise(pcm.samples, 0.8f);
    fade_to_silence(pcm.samples, 2, size_t(kTuneFadeSeconds * pcm.rate), size_t(kTuneSilenceSeconds * pcm.rate));
    return pcm;
}

Module tune_module(const Recipe& recipe) {
    const Tune tune = compose(recipe);
    if (tune.steps % 64 != 0)
        throw recipe.error("a module tune needs a multiple of 4 bars");
    Module module;
    module.title = recipe.word(0).substr(recipe.word(0).rfind('/') + 1);
    // One cycle of 32 samples plays middle C near period 428. A note starts its cycle at a
    // zero crossing and stops wherever it is, which leaves an offset of the cycle's sign:
    // every looped voice has a second sample of the opposite sign, and its notes take turns.
    auto cycle = [](const char* wave, int length, double gain, double sign) {
        std::vector<int8_t> data(size_t(length), 0);
        const double start = std::string(wave) == "triangle" ? 0.25 : 0.0; // the triangle's rising zero
        for (int i = 0; i < length; ++i)
            data[size_t(i)] = int8_t(std::lround(sign * oscillator(wave, start + double(i) / length) * gain * 127));
        return data;
    };
    // Channels 1 and 4 play on the left, 2 and 3 on the right: the bass's volume keeps the
    // right side (bass and bell) as loud as the left (melody and hat).
    static const char* const names[] = {"flute", "bass", "bell"};
    static const char* const waves[] = {"triangle", "sine", "square"};
    static const int lengths[] = {32, 64, 32};
    static const double gains[] = {0.9, 1.0, 0.5};
    static const int volumes[] = {40, 26, 24};
    for (double sign : {1.0, -1.0})
        for (size_t v = 0; v < 3; ++v)
            module.samples.push_back({std::string(names[v]) + (sign > 0 ? "+" : "-"),
                                      cycle(waves[v], lengths[v], gains[v], sign), volumes[v], true});
    // The hat: a decaying noise burst less its offset, taken off along the same decay.
    std::vector<double> burst(1200), decay(burst.size());
    Noise noise(3);
    double sum = 0, decay_sum = 0;
    for (size_t i = 0; i < burst.size(); ++i) {
        decay[i] = std::exp(-double(i) / 250);
        burst[i] = noise.signed_unit() * 100 * decay[i];
        sum += burst[i];
        decay_sum += decay[i];
    }
    std::vector<int8_t> hat(burst.size());
    for (size_t i = 0; i < hat.size(); ++i)
        hat[i] = int8_t(std::lround(burst[i] - sum / decay_sum * decay[i]));
    module.samples.push_back({"hat", hat, 32, false});
    const int hat_sample = int(module.samples.size());

    module.cells.assign(size_t(tune.steps) * 4, ModuleCell{});
    std::vector<int> ends(size_t(tune.steps) * 4, 0); // where a held note stops
    auto period = [](int midi, int octave_shift) {
        return int(std::lround(428.0 * std::pow(2.0, (60 - midi - 12 * octave_shift) / 12.0)));
    };
    // The last beat fades every channel out, so that the tune ends on silence.
    const int fade_from = tune.steps - 4;
    std::map<std::pair<int, int>, int> turns; // by channel and pitch: a pitch's notes stop alike
    for (const Tune::Note& note : tune.notes) {
        const int channel = note.voice;
        if (channel == 3 && note.midi != 42)
            continue; // the module keeps only the hat of the drums
        if (note.step >= fade_from)
            continue;
        ModuleCell& cell = module.cells[size_t(note.step) * 4 + size_t(channel)];
        const int volume = channel == 3 ? 32 : volumes[channel];
        cell.sample = channel == 3 ? hat_sample : channel + 1 + 3 * (turns[{channel, note.midi}]++ % 2);
        cell.period = channel == 1 ? period(note.midi, -1) : period(note.midi, 0);
        cell.effect = 0xC;
        cell.param = int(std::lround(note.velocity * volume));
        const int stop = note.step + note.length;
        if (channel != 3 && stop < fade_from)
            ends[size_t(stop) * 4 + size_t(channel)] = 1;
    }
    // Silence each looping note where it ends, unless another note starts there.
    for (size_t i = 0; i < ends.size(); ++i)
        if (ends[i] && module.cells[i].sample == 0)
            module.cells[i] = {0, 0, 0xC, 0};
    // Volume slides down by 4 on each tick after the first: 20 a row at speed 6, so every
    // channel (at most volume 40) is silent before the last row ends.
    for (int step = fade_from; step < tune.steps; ++step)
        for (size_t channel = 0; channel < 4; ++channel)
            module.cells[size_t(step) * 4 + channel] = {0, 0, 0xA, 0x04};
    // Row speed 6 is the default; the tempo sets sixteenth steps to the tune's beat.
    module.cells[3].effect = 0xF;
    module.cells[3].param = int(std::lround(tune.tempo));
    return module;
}

} // namespace databuild
