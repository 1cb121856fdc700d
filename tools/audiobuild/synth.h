#pragma once
// Our own synthesised sound: short effects from a recipe (tones, sweeps,
// noise bursts, note runs, envelopes) and looping tunes composed from a
// chord progression with a seeded generator, rendered to PCM or written as
// a tracker module.
#include "audio_files.h"
#include "databuild/recipe.h"

namespace databuild {

// A sound effect; recipe keys: wave, freq, to, len, attack, decay, vol,
// noise, notes, step, echo.
Pcm synthesise_effect(const Recipe& recipe);

// A tune; recipe keys: tempo, root, mode, prog, bars, seed.
Pcm render_tune(const Recipe& recipe);
Module tune_module(const Recipe& recipe);

// "C4", "F#5", "Bb3" or a plain MIDI number; throws through the recipe.
int parse_note(const Recipe& recipe, const std::string& text);

} // namespace databuild
