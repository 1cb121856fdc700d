// databuild: turns the data sources into the archives the game opens.
//
//   databuild DATA OUT --pak PAK --fontbake FONTBAKE --audio AUDIOBUILD --faces FONT_DIR
//             [--threads N]
//
// DATA/xml and DATA/config go into OUT/xml.pak as "xml\..." and "config\...";
// pictures (DATA/art), fonts (DATA/fonts.txt), sounds (DATA/sounds/sounds.txt),
// music (DATA/music, made by audiobuild) and particles (DATA/particles) go into OUT/main.pak as
// "data\...". Animation frame files, which the game reads from disk only,
// are written to OUT/data. Every packed file gets one fixed time, so the same
// sources give the same archive bytes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "art.h"
#include "particles.h"
#include "recipe.h"

namespace fs = std::filesystem;

namespace databuild {
namespace {

struct Options {
    std::string data, out, pak, fontbake, audio, faces;
    int threads = 4;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

void run(const std::string& command, const std::string& what) {
    if (std::system((command + " > /dev/null").c_str()) != 0)
        throw std::runtime_error(what + " failed: " + command);
}

// Copies a source tree (files only) below `target`.
void copy_tree(const fs::path& source, const fs::path& target) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path to = target / fs::relative(entry.path(), source);
        fs::create_directories(to.parent_path());
        fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
    }
}

// Fonts from faces; the picture fonts wait for the pictures (build_picture_fonts).
void build_fonts(const Options& o, const fs::path& fonts) {
    for (const Recipe& r : read_recipes(o.data + "/fonts.txt")) {
        if (r.word(1) == "pictures")
            continue;
        std::string flags;
        if (const std::string outline = r.key("outline"); !outline.empty())
            flags += " --outline " + outline;
        if (const std::string shadow = r.key("shadow"); !shadow.empty())
            flags += " --shadow " + shadow;
        if (const std::string leading = r.key("leading"); !leading.empty())
            flags += " --leading " + leading;
        const std::string face = o.faces + "/" + r.word(1) + ".ttf";
        if (!fs::exists(face))
            throw r.error("no face " + face);
        const int pixels = int(parse_number(r, r.word(2)));
        fs::create_directories((fonts / r.word(0)).parent_path());
        run(quoted(o.fontbake) + flags + " --sheet-width 512 " + quoted(face) + " " + std::to_string(pixels) + " " +
                quoted((fonts / r.word(0)).string()),
            r.file + ":" + std::to_string(r.line) + ": fontbake");
    }
}

// Symbol fonts whose glyphs are pictures of the data set, once those are made.
void build_picture_fonts(const Options& o, const fs::path& packed) {
    for (const Recipe& r : read_recipes(o.data + "/fonts.txt")) {
        if (r.word(1) != "pictures")
            continue;
        if (r.keys.empty())
            throw r.error("a picture font needs CHAR=PICTURE words");
        std::string glyphs;
        for (const auto& [letter, picture] : r.keys) {
            const fs::path png = packed / (picture + ".png");
            if (letter.size() != 1 || !fs::exists(png))
                throw r.error("no picture " + png.string() + " for one character '" + letter + "'");
            glyphs += " " + quoted(letter + "=" + png.string());
        }
        const fs::path out = packed / "fonts" / r.word(0);
        fs::create_directories(out.parent_path());
        run(quoted(o.fontbake) + " --pictures " + quoted(out.string()) + glyphs,
            r.file + ":" + std::to_string(r.line) + ": fontbake");
    }
}

// Sounds and music come from their own program; the particles are encoded here.
void build_audio(const Options& o, const fs::path& packed) {
    run(quoted(o.audio) + " " + quoted(o.data) + " " + quoted(packed.string()), "audiobuild");
    for (const fs::directory_entry& e : fs::directory_iterator(o.data + "/particles"))
        if (e.path().extension() == ".txt")
            write_file((packed / "particles" / e.path().stem()).string() + ".psi", encode_particles(e.path().string()));
}

// One time for every packed file: the archives store it.
void fix_times(const fs::path& root) {
    // 2026-01-01 00:00:00 UTC.
    const auto fixed =
        fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), fixed);
}

void build(const Options& o) {
    const fs::path out = o.out;
    const fs::path scratch = out / "databuild.tmp";
    const fs::path xml_stage = scratch / "xml_pak";
    const fs::path main_stage = scratch / "main_pak";
    fs::remove_all(scratch);
    fs::remove_all(out / "data");
    fs::create_directories(xml_stage);
    fs::create_directories(main_stage / "data");

    copy_tree(fs::path(o.data) / "xml", xml_stage / "xml");
    copy_tree(fs::path(o.data) / "config", xml_stage / "config");

    ArtFolders art{o.data + "/art", main_stage.string(), out.string()};
    auto fonts = std::async(std::launch::async, [&] { build_fonts(o, main_stage / "data" / "fonts"); });
    auto audio = std::async(std::launch::async, [&] { build_audio(o, main_stage / "data"); });
    std::string failure;
    try {
        build_pictures(art, std::max(1, o.threads - 1));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    for (auto* task : {&fonts, &audio}) {
        try {
            task->get();
        } catch (const std::exception& e) {
            if (failure.empty())
                failure = e.what();
        }
    }
    if (!failure.empty())
        throw std::runtime_error(failure);
    build_picture_fonts(o, main_stage / "data");

    fix_times(xml_stage);
    fix_times(main_stage);
    run(quoted(o.pak) + " pack " + quoted(xml_stage.string()) + " " + quoted((out / "xml.pak").string()), "pak");
    run(quoted(o.pak) + " pack " + quoted(main_stage.string()) + " " + quoted((out / "main.pak").string()), "pak");
    fs::remove_all(scratch);
}

} // namespace
} // namespace databuild

int main(int argc, char** argv) {
    databuild::Options o;
    std::vector<std::string> positional;
    const std::map<std::string, std::string*> named = {{"--pak", &o.pak},
                                                       {"--fontbake", &o.fontbake},
                                                       {"--audio", &o.audio},
                                                       {"--faces", &o.faces}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc)
            o.threads = std::max(1, std::atoi(argv[++i]));
        else if (named.count(arg) && i + 1 < argc)
            *named.at(arg) = argv[++i];
        else
            positional.push_back(arg);
    }
    if (positional.size() != 2 || o.pak.empty() || o.fontbake.empty() || o.audio.empty() || o.faces.empty()) {
        std::fprintf(stderr,
                     "usage: databuild DATA OUT --pak PAK --fontbake FONTBAKE --audio AUDIOBUILD --faces FONT_DIR "
                     "[--threads N]\n");
        return 2;
    }
    o.data = fs::absolute(positional[0]).string();
    o.out = fs::absolute(positional[1]).string();
    try {
        databuild::build(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "databuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
