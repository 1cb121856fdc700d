// audiobuild: the game's synthesised sounds and music.
//
//   audiobuild DATA OUT
//
// Sound effects of DATA/sounds/sounds.txt become OUT/sounds/..., tunes of
// DATA/music/tunes.txt become OUT/music/... (Ogg Vorbis or a tracker
// module), and the play lists DATA/music/*_list.txt are copied beside them.
// A program of its own: libvorbisenc must not meet the integer decoder that
// the framework links, whose functions bear the same names.
#include <cstdio>
#include <filesystem>

#include "audio_files.h"
#include "databuild/recipe.h"
#include "synth.h"

namespace fs = std::filesystem;
using namespace databuild;

namespace {

void write_pcm(const Recipe& r, const fs::path& stem, const Pcm& pcm, const std::string& formats) {
    if (formats != "wav" && formats != "ogg" && formats != "wav+ogg")
        throw r.error("formats are wav, ogg or wav+ogg");
    if (formats.find("wav") != std::string::npos)
        write_file(stem.string() + ".wav", wav_bytes(pcm));
    if (formats.find("ogg") != std::string::npos)
        write_file(stem.string() + ".ogg", ogg_bytes(pcm, float(r.number("quality", 0.3))));
}

void build(const fs::path& data, const fs::path& out) {
    for (const Recipe& r : read_recipes((data / "sounds" / "sounds.txt").string()))
        write_pcm(r, out / "sounds" / r.word(0), synthesise_effect(r), r.word(1));
    for (const Recipe& r : read_recipes((data / "music" / "tunes.txt").string())) {
        const fs::path stem = out / "music" / r.word(0);
        if (r.word(1) == "mod")
            write_file(stem.string() + ".mod", module_bytes(tune_module(r)));
        else
            write_pcm(r, stem, render_tune(r), r.word(1));
    }
    for (const fs::directory_entry& e : fs::directory_iterator(data / "music"))
        if (e.path().filename().string().ends_with("_list.txt"))
            write_file((out / "music" / e.path().filename()).string(), read_file(e.path().string()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: audiobuild DATA OUT\n");
        return 2;
    }
    try {
        build(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "audiobuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
