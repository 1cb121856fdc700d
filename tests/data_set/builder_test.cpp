// The data-set builder on a small source folder of the test's own: what it
// writes, and how it fails on a faulty recipe (a clear message naming the
// file and line, no archive).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "data_set/game_data.h"
#include "kavo/resources/pak_interface.h"
#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/resources/animation_data.h"
#include "vexlo/particles/particle_description.h"

namespace fs = std::filesystem;

namespace {

// Makes the parent folders before writing, as a nested name such as "art/pieces/block.svg" needs
// folders that nothing else has made. The faulty-recipe test calls it twice more for one name:
// once with the bad text and once to put the good text back.
void put(const TempDir& dir, const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(dir / name).parent_path());
    write_raw(dir / name, text);
}

// Every test gets its own pair of temporary folders with a complete set of sources that builds, so
// a test that spoils one file knows where the failure comes from.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest() {
        put(sources, "xml/a.xml", "<root><a b=\"1\"/></root>");
        put(sources, "config/config.cfg.xml", "<root/>");
        put(sources, "art/palette.txt", "red #ff0000 # a comment after a colour\n");
        put(sources, "art/defs.svg", "<defs/>");
        // Frame f is a 2x3 block at (f, 1) of an 8x8 frame; its width is a product of a default and a number.
        put(sources, "art/pieces/block.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{{w}}\" height=\"{{h}}\" viewBox=\"0 0 8 8\">\n"
            "<!-- defaults: fill=red half=0.5 -->{{defs}}\n"
            "<rect x=\"{{frame}}\" y=\"1\" width=\"{{half*4}}\" height=\"3\" fill=\"{{fill}}\"/></svg>\n");
        put(sources, "art/pictures.txt", "# pictures\nimages/block block.svg 8x8 frames=3 cols=3\n");
        put(sources, "fonts.txt", "# no fonts\n");
        put(sources, "sounds/sounds.txt", "beep wav+ogg freq=440 len=0.05\n");
        put(sources, "music/tunes.txt", "tune mod tempo=120 bars=4\n");
        put(sources, "music/menu_list.txt", "data/music/tune.mod\n");
        put(sources, "particles/puff.txt",
            "blend alpha\nemission 40\nspeed 2 3\ndirection 90\ncolor_start 1 0.5 0 1\n");
    }

    // Runs the builder through the shell with its error stream sent to a file in the output
    // folder, then keeps that text in `errors` for the messages of the checks. Gives the exit
    // code, or -1 when the process did not end by exiting, for example when a signal killed it.
    int build() {
        const std::string command =
            data_build_command(sources.path(), out.path()) + " 2> '" + (out / "errors.txt") + "'";
        // std::system gives a wait status, not the exit code itself, hence the unpacking by the
        // macros below.
        const int status = std::system(command.c_str());
        errors = read_raw(out / "errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Opens the archive afresh on each call. An archive that does not open gives an empty text,
    // just as the check on "xml/a.xml" below expects for a missing entry.
    std::string packed(const std::string& archive, const std::string& name) {
        PakInterface pak;
        return pak.AddPakFile(out / archive) ? archive_file_bytes(pak, name) : std::string();
    }

    TempDir sources;
    TempDir out;
    std::string errors;
};

} // namespace

TEST_F(BuilderTest, PacksTheXmlAndTheRestAndWritesTrimmedFramesBesideThem) {
    ASSERT_EQ(build(), 0) << errors;
    EXPECT_EQ(packed("xml.pak", "xml/a.xml"), "<root><a b=\"1\"/></root>");
    EXPECT_FALSE(packed("xml.pak", "config/config.cfg.xml").empty());
    EXPECT_TRUE(packed("main.pak", "xml/a.xml").empty()) << "the XML goes only into xml.pak";
    // The first byte of a PNG signature is not a letter, so the name is read from the second one.
    EXPECT_EQ(packed("main.pak", "data/images/block.png").substr(1, 3), "PNG");
    EXPECT_EQ(packed("main.pak", "data/sounds/beep.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(packed("main.pak", "data/sounds/beep.ogg").substr(0, 4), "OggS");
    EXPECT_EQ(packed("main.pak", "data/music/tune.mod").substr(1080, 4), "M.K.");
    EXPECT_EQ(packed("main.pak", "data/music/menu_list.txt"), "data/music/tune.mod\n");

    tarvo::vexlo::AnimationOptimizedData frames;
    ASSERT_TRUE(frames.load(out / "data/images/block_anim.dat"));
    ASSERT_EQ(frames.frame_count(), 3);
    EXPECT_EQ(frames.frame_size(), tarvo::math::Vector2<int>(8, 8));
    for (int f = 0; f < 3; ++f) {
        const auto& frame = frames.frame(f);
        // The offset is the place of the trimmed block inside its own frame, while the source
        // corners are its place on the sheet. For frame 2 the offset is (2, 1) and the block runs
        // from (18, 1) to (20, 4), the far corner being exclusive: 2 wide and 3 high.
        EXPECT_EQ(frame.offset, tarvo::math::Vector2<int>(f, 1)) << f;
        EXPECT_EQ(frame.source_min, tarvo::math::Point2<int>(8 * f + f, 1)) << f;
        EXPECT_EQ(frame.source_max, tarvo::math::Point2<int>(8 * f + f + 2, 4)) << f;
    }

    // The particle record read back as the game reads it: speeds divided by 100, degrees as radians.
    const std::string psi = packed("main.pak", "data/particles/puff.psi");
    ASSERT_EQ(psi.size(), sizeof(tarvo::vexlo::ParticleDescription));
    // The reader takes a file name, so the packed bytes are first laid out on disk.
    const std::string file = out / "puff.psi";
    write_raw(file, psi);
    const tarvo::vexlo::ParticleDescription d = tarvo::vexlo::read_particle_description(file);
    EXPECT_EQ(d.blend, tarvo::vexlo::ParticleDescription::alpha_blend_bit);
    EXPECT_EQ(d.emission, 40);
    EXPECT_FLOAT_EQ(d.speed_min, 2);
    EXPECT_FLOAT_EQ(d.speed_max, 3);
    EXPECT_NEAR(d.direction, M_PI / 2, 1e-6);
    EXPECT_FLOAT_EQ(d.color_start.green, 0.5f);
}

TEST_F(BuilderTest, AFaultyRecipeFailsNamingItsLineAndLeavesNoArchive) {
    struct Case {
        const char* file;
        const char* text;
        // A part of the expected error text, searched for anywhere in the builder's output.
        const char* message;
    };
    const Case cases[] = {
        {"art/pictures.txt", "images/block block.svg 8x8 fill=red\nimages/x block.svg 8x8 frames=0\n",
         "pictures.txt:2: frames and cols must be 1 or more"},
        {"art/pictures.txt", "images/block block.svg 8by8\n", "pictures.txt:1: bad size '8by8'"},
        {"art/pieces/block.svg", "<svg>{{missing}}</svg>", "pictures.txt:2: the piece needs 'missing'"},
        {"art/pieces/block.svg", "<svg>{{frame*missing}}</svg>", "pictures.txt:2: bad number 'missing'"},
        {"art/pieces/block.svg", "<svg><rect></svg>", "pictures.txt:2: the piece block.svg does not render"},
        {"art/pictures.txt", "images/block block.svg 8x8 frame=1\n",
         "pictures.txt:1: 'frame' is the builder's own value"},
        {"particles/puff.txt", "emission 40\nsped 2 3\n", "puff.txt:2: unknown particle field 'sped'"},
        {"particles/puff.txt", "speed 2\n", "puff.txt:1: speed takes 2 numbers"},
        {"sounds/sounds.txt", "beep mp3 freq=440\n", "sounds.txt:1: formats are wav, ogg or wav+ogg"},
        {"music/tunes.txt", "tune mod bars=3\n", "tunes.txt:1: a module tune needs a multiple of 4 bars"},
        {"fonts.txt", "f NoSuchFace 12\n", "fonts.txt:1: no face"},
        {"fonts.txt", "f pictures q=images/none\n", "fonts.txt:1: no picture"},
    };
    for (const Case& c : cases) {
        // The good text is kept and put back at the end of the round, so that each case has a
        // single fault. The checks are EXPECTs for the same reason: a failed one still reaches the
        // restoring line.
        const std::string original = read_raw(sources / c.file);
        put(sources, c.file, c.text);
        EXPECT_EQ(build(), 1) << c.file;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.file << ": " << errors;
        // All cases share one output folder, so an archive left by an earlier case would show here
        // too.
        EXPECT_FALSE(fs::exists(out / "main.pak")) << c.file;
        put(sources, c.file, original);
    }
}
